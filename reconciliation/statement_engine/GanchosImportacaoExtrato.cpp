#include "reconciliation/statement_engine/GanchosImportacaoExtrato.h"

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

void RegistrarPosImportacaoExtrato(GanchoImportacaoExtrato gancho) {
    PosImportacao() = std::move(gancho);
}
void RegistrarAbrirConferenciaExtrato(GanchoImportacaoExtrato gancho) {
    Conferencia() = std::move(gancho);
}

void ExecutarPosImportacaoExtrato(fw::Sessao& sessao, const ExtratoImportado& extrato) {
    if (PosImportacao()) PosImportacao()(sessao, extrato);
}

void AbrirConferenciaExtrato(fw::Sessao& sessao, const ExtratoImportado& extrato) {
    if (Conferencia()) Conferencia()(sessao, extrato);
}

} // namespace vorn
