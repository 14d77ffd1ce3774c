#include "core/entry_utilities/bulk_changes/VornAlterarComplHistoricoLctoCtb_U.h"

#include "framework/db/Conexao.h"
#include "framework/db/LiteraisSQL.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {

void TVornAlterarComplHistoricoLctoCtb::Executar() {
    auto& con = FSessao.GetConexao();
    fw::Valores valores{fw::Variant(FComplHistoricoAtual), fw::Variant(FNovoComplHistorico),
                        fw::Variant(FCodigoEmpresa), fw::Variant(FCodigoEstab)};
    std::string sql =
        "update LCTOCTB set COMPLHIST = replace(COMPLHIST, :pAtual, :pNovo) where CODIGOEMPRESA = "
        ":pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab";
    if (FAlterarPalavraInteira) {
        sql += " and COMPLHIST = :pComplHist";
        valores.emplace_back(FComplHistoricoAtual);
    } else {
        // The searched text is taken literally: "%" and "_" in it match only themselves.
        sql += " and COMPLHIST like :pComplHist escape '\\'";
        valores.emplace_back("%" + fw::EscaparLike(FComplHistoricoAtual) + "%");
    }
    if (!FDataInicial.IsNull()) {
        sql += " and DATALCTOCTB >= :pDataInicial";
        valores.emplace_back(FDataInicial);
    }
    if (!FDataFinal.IsNull()) {
        sql += " and DATALCTOCTB <= :pDataFinal";
        valores.emplace_back(FDataFinal);
    }
    sql += MontarFiltro("", valores);
    fw::Transacao transacao(con);
    const auto linhas = con.ExecuteDirect(sql, valores);
    transacao.Confirmar();
    FCtrlMenssagem.AddAviso(fmt::format("Complemento Histórico atualizados: {}", linhas),
                            GetIdentificacaoPai());
}

} // namespace vorn
