#include "reconciliation/statement_engine/GanchosImportacaoExtrato.h"

#include <utility>

namespace vorn {
namespace {

GanchoImportacaoExtrato& PosImportacao() {
    static GanchoImportacaoExtrato gancho;
    return gancho;
}

GanchoImportacaoExtrato& Conferencia() {
    static GanchoImportacaoExtrato gancho;
    return gancho;
}

} // namespace

GanchoImportacaoExtrato RegistrarPosImportacaoExtrato(GanchoImportacaoExtrato gancho) {
    return std::exchange(PosImportacao(), std::move(gancho));
}
GanchoImportacaoExtrato RegistrarAbrirConferenciaExtrato(GanchoImportacaoExtrato gancho) {
    return std::exchange(Conferencia(), std::move(gancho));
}

void ExecutarPosImportacaoExtrato(fw::Sessao& sessao, const ExtratoImportado& extrato) {
    if (PosImportacao()) PosImportacao()(sessao, extrato);
}

void AbrirConferenciaExtrato(fw::Sessao& sessao, const ExtratoImportado& extrato) {
    if (Conferencia()) Conferencia()(sessao, extrato);
}

} // namespace vorn
