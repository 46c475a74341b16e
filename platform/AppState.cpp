/*
 * Builds native paths below the application folder and the time prefix of chat lines, read from
 * the platform's clock if one is set.
 */
#include "platform/AppState.h"

#include <QDir>

#include "platform/Clock.h"

QString AppState::DataPath(const QString& relative) const {
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return appFolder + QDir::toNativeSeparators(rel);
}

QString AppState::ChatTimePrefixText() const {
    const QDateTime now = platform.clock ? platform.clock->Now() : QDateTime::currentDateTime();
    return now.toString(QStringLiteral("hh:mm "));
}
