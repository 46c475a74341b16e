#include "platform/AppState.h"

#include <QDir>

QString AppState::DataPath(const QString& relative) const {
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return appFolder + QDir::toNativeSeparators(rel);
}
