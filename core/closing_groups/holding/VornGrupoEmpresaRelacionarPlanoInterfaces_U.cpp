/*
 * Derives a row's pending change, style and paint state: the functions taking a dataset read its
 * current record and pass plain values to those that decide.
 */
#include "core/closing_groups/holding/VornGrupoEmpresaRelacionarPlanoInterfaces_U.h"

#include "framework/data/TnClientDataSet.h"

namespace vorn {
namespace {

std::int64_t ContaOuZeroRelacionarPlano(const fw::TnField& campo) {
    return campo.IsNull() ? 0 : campo.AsInt64();
}

} // namespace

std::int64_t ContaGrupoDaLinha(const fw::TnClientDataSet& ds) {
    return ContaOuZeroRelacionarPlano(ds.FieldByName("GrupoEmpCodigoConta"));
}

std::int64_t ContaGrupoOriginalDaLinha(const fw::TnClientDataSet& ds) {
    return ContaOuZeroRelacionarPlano(ds.FieldByName("GrupoEmpCodigoContaOriginal"));
}

TTipoAlteracaoRelacao TipoAlteracaoDaLinha(const fw::TnClientDataSet& ds) {
    return TipoAlteracaoRelacao(ContaGrupoDaLinha(ds), ContaGrupoOriginalDaLinha(ds));
}

// The equality test comes first, so 0 against 0 is no change and a stored 0 further down implies a
// current account. Current 7 over stored 5 is an update, 0 over 5 a delete.
TTipoAlteracaoRelacao TipoAlteracaoRelacao(std::int64_t atual, std::int64_t original) {
    if (atual == original) return TTipoAlteracaoRelacao::Nenhuma;
    if (original == 0) return TTipoAlteracaoRelacao::Inserir;
    if (atual == 0) return TTipoAlteracaoRelacao::Excluir;
    return TTipoAlteracaoRelacao::Atualizar;
}

// Any type other than 1 is treated as analytic.
int EstiloRelacao(int tipoConta, int podeAlterar) {
    if (tipoConta == 1) return podeAlterar == 0 ? 1 : 2;
    return podeAlterar == 0 ? 3 : 0;
}

int EstiloRelacaoDaLinha(const fw::TnClientDataSet& ds) {
    const auto& pode = ds.FieldByName("PodeAlterar");
    return EstiloRelacao(ds.FieldByName("TipoConta").AsInteger(), pode.IsNull() ? 1 : pode.AsInteger());
}

// A pending change hides the audit's mark: style 4 with an insert gives 1, while styles 0 to 3
// without a change give 0.
int SituacaoRelacao(TTipoAlteracaoRelacao tipo, int estilo) {
    if (tipo != TTipoAlteracaoRelacao::Nenhuma) return 1;
    return estilo == kEstiloAuditoria ? kEstiloAuditoria : 0;
}

} // namespace vorn
