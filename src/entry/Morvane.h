#pragma once

#include <QtGlobal>

// The functions the host calls, one per window: each opens its window for user `AUtente`,
// registered in the host's window log as `AIDFinestra`, shows it without waiting and returns 0.
// A failure leaves the function as an exception (an `Exception`, whose what() is the message)
// and leaves no window behind.
extern "C" {
__attribute__((visibility("default"))) qint32 ShowLetturaPresenzeFormX(qint32 AUtente, qint32 AIDFinestra);
__attribute__((visibility("default"))) qint32 ShowSediFormX(qint32 AUtente, qint32 AIDFinestra);
__attribute__((visibility("default"))) qint32 ShowMansioniFormX(qint32 AUtente, qint32 AIDFinestra);
__attribute__((visibility("default"))) qint32 ShowOperatFormX(qint32 AUtente, qint32 AIDFinestra);
__attribute__((visibility("default"))) qint32 ShowImpoFormX(qint32 AUtente, qint32 AIDFinestra);
__attribute__((visibility("default"))) qint32 ShowRapportiniFormX(qint32 AUtente, qint32 AIDFinestra);
}
