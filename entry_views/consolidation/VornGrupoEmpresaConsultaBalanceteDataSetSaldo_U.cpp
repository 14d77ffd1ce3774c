/*
 * Builds the empty trial-balance dataset from a constant table of fields. The order of that table
 * is a contract: Copiar in the balance processing appends its rows by position, so a field moved
 * or inserted here must be moved there too.
 */
#include "entry_views/consolidation/VornGrupoEmpresaConsultaBalanceteDataSetSaldo_U.h"

#include "framework/data/TnClientDataSet.h"

namespace vorn::consulta_balancete_grupo {

std::shared_ptr<fw::TnClientDataSet> TnGrupoEmpresaConsultaBalanceteDataSetSaldo::CriarDataSet() {
    using fw::TipoCampo;
    struct Campo {
        const char* nome;
        TipoCampo tipo;
        int tamanho;
        const char* caption;
    };
    static constexpr Campo kCampos[] = {
        {"CodigoConta", TipoCampo::Largeint, 0, "Conta Contábil"},
        {"ClassifConta", TipoCampo::String, 30, "Classificação"},
        {"TipoConta", TipoCampo::String, 3, "S/A"},
        {"DescrConta", TipoCampo::String, 130, "Descrição"},
        {"SaldoAnterior", TipoCampo::BCD, 18, "Saldo Anterior"},
        {"Debito", TipoCampo::BCD, 18, "Débito"},
        {"Credito", TipoCampo::BCD, 18, "Crédito"},
        {"Movimento", TipoCampo::BCD, 18, "Movimento"},
        {"SaldoAtual", TipoCampo::BCD, 18, "Saldo Atual"},
        {"ValoresEliminacaoD", TipoCampo::BCD, 18, "Eliminação/Ajustes Débito"},
        {"ValoresEliminacaoC", TipoCampo::BCD, 18, "Eliminação/Ajustes Crédito"},
        {"SaldoAjustado", TipoCampo::BCD, 18, "Saldo Ajustado"}};
    auto ds = std::make_shared<fw::TnClientDataSet>("cdsSaldo");
    for (const auto& c : kCampos) {
        auto& f = ds->AddField(c.nome, c.tipo, c.tamanho, c.tipo == TipoCampo::BCD ? 2 : -1);
        f.SetDisplayLabel(c.caption);
        // The three sections apply to positive, negative and zero values, so -1234.5 is shown in
        // parentheses instead of with a minus sign.
        if (c.tipo == TipoCampo::BCD) f.SetDisplayFormat("#,##0.00;(#,##0.00);#,##0.00");
    }
    // The dataset is created from the fields added above, so a new column has to be declared
    // before this call.
    ds->CreateDataSet();
    // The classification is already shown in the description.
    ds->FieldByName("ClassifConta").SetVisible(false);
    return ds;
}

} // namespace vorn::consulta_balancete_grupo
