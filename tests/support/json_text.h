#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>

// JSON a test writes as text. Text that doesn't parse fails the test, so a
// typo in a fixture can't pass for a null value.
QJsonValue json(const QByteArray &text);
QJsonObject jsonObject(const QByteArray &text);
