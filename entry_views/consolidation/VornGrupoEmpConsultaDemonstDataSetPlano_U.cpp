/*
 * Defines the columns of a statement dataset and opens it empty, ready for rows. The fixed columns
 * come first and the period columns follow in list order. The code that fills the dataset finds
 * columns by name, so the names and their index suffix must stay the same on both sides.
 */
#include "entry_views/consolidation/VornGrupoEmpConsultaDemonstDataSetPlano_U.h"

#include "framework/data/TnClientDataSet.h"

#include <fmt/format.h>

namespace vorn::consulta_demonstracoes_grupo {

std::shared_ptr<fw::TnClientDataSet> TnGrupoEmpConsultaDemonstDataSetPlano::CriarDataSet(int chave) {
    using fw::TipoCampo;
    // The group's dataset has the plain name; company 7 would get "DataSetPlano7".
    auto ds = std::make_shared<fw::TnClientDataSet>(chave == 0 ? std::string("DataSetPlano")
                                                               : fmt::format("DataSetPlano{}", chave));
    const auto campo = [&](const std::string& nome, TipoCampo tipo, int tamanho, std::string caption,
                           bool visivel = true) {
        auto& f = ds->AddField(nome, tipo, tamanho, tipo == TipoCampo::BCD ? 2 : -1);
        f.SetDisplayLabel(std::move(caption));
        f.SetVisible(visivel);
        // Negative amounts show in parentheses instead of with a minus sign: -1234.5 appears as
        // (1,234.50), with separators depending on the locale.
        if (tipo == TipoCampo::BCD) f.SetDisplayFormat("#,##0.00;(#,##0.00);#,##0.00");
    };
    campo("Origem", TipoCampo::Smallint, 0, "Origem", false);
    campo("TipoConta", TipoCampo::String, 4, "S/A");
    campo("CodigoConta", TipoCampo::Largeint, 0, "Conta Contábil");
    campo("ClassifConta", TipoCampo::String, 30, "Classificação");
    campo("DescrConta", TipoCampo::String, 100, "Descrição");
    campo("Imprimir", TipoCampo::Smallint, 0, "Imprimir", false);
    campo("TipoSaldo", TipoCampo::Smallint, 0, "Tipo Saldo", false);
    // The browser marks the top-level lines itself.
    campo("CampoStyle", TipoCampo::Smallint, 0, "Estilo", false);
    // Company datasets do not get these columns even when they are asked for.
    const bool eliminacoes = chave == 0 && config_.ComEliminacoes();
    for (const auto& p : config_.PeriodoSaldoList) {
        const auto datas = fmt::format("{} a {}", p.DataInicial.ToString(), p.DataFinal.ToString());
        const auto i = std::to_string(p.IndexPeriodo);
        campo("SaldoPeriodo" + i, TipoCampo::BCD, 18, "Período de " + datas);
        if (eliminacoes && p.TipoPeriodo == TTipoPeriodo::ttpPeriodoAtual) {
            campo("ValoresEliminacaoD" + i, TipoCampo::BCD, 18, "Eliminação/Ajustes Débito");
            campo("ValoresEliminacaoC" + i, TipoCampo::BCD, 18, "Eliminação/Ajustes Crédito");
        }
        // The adjusted balance is laid out for every kind of period, so a comparison period has it
        // without the two elimination columns.
        if (eliminacoes) campo("SaldoAjustado" + i, TipoCampo::BCD, 18, "Saldo Ajustado de " + datas);
    }
    // The structure is created from the fields added so far, so new columns belong above this
    // call.
    ds->CreateDataSet();
    ds->LogChanges(false);
    return ds;
}

} // namespace vorn::consulta_demonstracoes_grupo
