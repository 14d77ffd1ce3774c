/*
 * Supplies the columns that the balance-sheet models share. The constructor lists the balance
 * dates, and AdicionarCampos declares the account fields followed by the value fields of each
 * date. Rows are later filled by position for the first four fields and by name for the rest, so
 * both that order and the name pattern must stay in step with PreencherBalanco.
 */
#include "entry_views/consolidation/VornGrupoEmpresaConsultaBalancoDataSetBase_U.h"

#include "framework/data/TnClientDataSet.h"

#include <fmt/format.h>

namespace vorn::consulta_balanco_grupo {

std::string SufixoDataBalanco(fw::Data data) {
    // Zero padding keeps the parts apart: 5 March 2024 gives "05032024".
    return fmt::format("{:02}{:02}{:04}", data.Dia(), data.Mes(), data.Ano());
}

TnGrupoEmpresaConsultaBalancoDataSetBase::TnGrupoEmpresaConsultaBalancoDataSetBase(
    TConsultaBalancoConfig config)
    : config_(std::move(config)) {
    for (const auto& [data, tipo] : config_.DataSaldoList)
        datas_.push_back(data);
}

void TnGrupoEmpresaConsultaBalancoDataSetBase::AdicionarCampos(fw::TnClientDataSet& ds, int chave,
                                                               const std::string& prefixo) const {
    using fw::TipoCampo;
    const auto campo = [&](const std::string& nome, TipoCampo tipo, int tamanho, std::string caption) {
        // The prefix goes into the name only, so two sides can share one dataset under the same
        // captions.
        auto& f = ds.AddField(prefixo + nome, tipo, tamanho, tipo == TipoCampo::BCD ? 2 : -1);
        f.SetDisplayLabel(std::move(caption));
        if (tipo == TipoCampo::BCD) f.SetDisplayFormat("#,##0.00;(#,##0.00);#,##0.00");
    };
    campo("TipoConta", TipoCampo::String, 4, "S/A");
    campo("ClassifConta", TipoCampo::String, 30, "Classificação");
    campo("CodigoConta", TipoCampo::Largeint, 0, "Conta Contábil");
    campo("DescrConta", TipoCampo::String, 130, "Descrição");
    const bool eliminacoes = chave == 0 && config_.ComEliminacoes();
    // Latest first: for 31/12/2023 and 31/12/2024, the 2024 columns come before those of 2023.
    for (auto it = datas_.rbegin(); it != datas_.rend(); ++it) {
        const auto sufixo = SufixoDataBalanco(*it);
        const auto texto = it->ToString();
        campo("Saldo" + sufixo, TipoCampo::BCD, 18, "Saldo em " + texto);
        if (eliminacoes && config_.DataSaldoList.at(*it) == TTipoPeriodo::ttpPeriodoAtual) {
            campo("ValoresEliminacaoD" + sufixo, TipoCampo::BCD, 18, "Eliminação/Ajustes Débito ");
            campo("ValoresEliminacaoC" + sufixo, TipoCampo::BCD, 18, "Eliminação/Ajustes Crédito ");
        }
        if (eliminacoes) campo("SaldoAjustado" + sufixo, TipoCampo::BCD, 18, "Saldo Ajustado " + texto);
    }
}

} // namespace vorn::consulta_balanco_grupo
