/*
 * Finds descriptions shared by more than one account in the part of the chart where a reserve
 * classification lies. Executar holds the whole procedure, and the subclasses supply the reserve's
 * column, the person type for the text and the finding's index. The reserve is read first, its
 * classification is cut to a LIKE pattern, and that pattern drives both the search and the filters
 * of each finding.
 */
#include "core/audit_sped/nAuditoriaContabilVerificarDuplicadaBase_U.h"

#include "core/audit_sped/nAuditoriaContabilFuncoes_U.h"
#include "framework/db/RowSet.h"

#include <fmt/format.h>

namespace vorn {

std::vector<AchadoAuditoria> TnAuditoriaContabilVerificarDuplicadaBase::Executar(const ContextoAuditoria& c) {
    // The check reads the chart of accounts, not entries, so a run by typing moment has nothing
    // for it to select.
    if (c.porDigitacao) return {};
    const ParametrosAuditoria empresa{{"pCodigoEmpresa", fw::Variant(c.codigoEmpresa)}};
    // The column name is one of the two the subclasses give, never a value.
    const auto reserva = TnAuditoriaContabilFuncoes::Consultar(
        c,
        fmt::format("select {} from CFGPLANOESPEC where CODIGOEMPRESA = :pCodigoEmpresa",
                    PegarCampoReserva()),
        empresa);
    const auto classif =
        reserva->IsEmpty() || reserva->Valor(0, 0).IsNull() ? std::string() : reserva->Valor(0, 0).AsString();
    const auto ponto = classif.rfind('.');
    const auto prefixo = ponto == std::string::npos ? std::string() : classif.substr(0, ponto + 1);
    const auto padrao = prefixo + "%";
    const auto rs = TnAuditoriaContabilFuncoes::Consultar(
        c,
        "select DESCRCONTA from PLANOESPEC where CODIGOEMPRESA = :pCodigoEmpresa and TIPOCONTA = 2 and "
        "CLASSIFCONTA like :pClassif group by DESCRCONTA having count(*) > 1 order by DESCRCONTA",
        {{"pCodigoEmpresa", fw::Variant(c.codigoEmpresa)}, {"pClassif", fw::Variant(padrao)}});
    ColetorAuditoria coletor;
    coletor.IniciarGrupo();
    for (const auto& l : rs->Linhas()) {
        // PegarDescricao later takes the account description back out of this text, so the ": "
        // after the person type must stay the first colon.
        const auto texto =
            fmt::format("Conta Contábil Duplicada para {}: {}", PegarTipoPessoa(), l[0].AsString());
        // One finding stands for all accounts with the description, so no single account key is
        // set. fieldNameChave carries the classification prefix.
        coletor.Incluir({.movimento = "Plano de Contas",
                         .descricao = texto,
                         .fieldNameChave = prefixo,
                         .indice = PegarIndice(),
                         .dataModule = "TVornDPArrumarContaCtbDuplicada",
                         .filtros = {{"pCodigoEmpresa", std::to_string(c.codigoEmpresa)},
                                     {"pClassifConta", padrao},
                                     {"pDescrConta", TnAuditoriaContabilFuncoes::PegarDescricao(texto)}},
                         .tipoTela = TipoTelaAuditoria::Processo},
                        {.movimento = "Plano de Contas", .descricao = "Contas Contábeis Duplicadas"});
    }
    return coletor.Retirar();
}

} // namespace vorn
