/*
 * Iniciar runs the handler synchronously; the count rises first, so the handler already sees its
 * own shot.
 */
#include "framework/dm/TnTimerThread.h"

namespace fw {

TnTimerThread::TnTimerThread(std::chrono::milliseconds intervalo, std::function<void()> aoDisparar)
    : intervalo_(intervalo), aoDisparar_(std::move(aoDisparar)) {}

void TnTimerThread::Iniciar() {
    if (cancelado_) return;
    ++disparos_;
    if (aoDisparar_) aoDisparar_();
}

} // namespace fw
