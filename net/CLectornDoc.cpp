#include "net/CLectornDoc.h"

#include "app/AppState.h"

CLectornDoc::CLectornDoc(AppState& app, QObject* parent) : QObject(parent), m_app(app) {}

CLectornDoc::~CLectornDoc() = default;
