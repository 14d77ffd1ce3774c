#include "core/entry_utilities/bulk_changes/VornAlterarDataLctoCtb_U.h"

#include "core/entry_utilities/bulk_changes/ConferenciaDataLctoCtb.h"
#include "entries/managerial_balances/VornConjuntoChavesLctoCtb_U.h"
#include "framework/db/Conexao.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Progresso.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {

std::string TVornAlterarDataLctoCtb::ConsultaChaves(fw::Valores& valores) const {
    valores = {fw::Variant(FCodigoEmpresa), fw::Variant(FCodigoEstab)};
    std::string consulta =
        "select LC.CODIGOEMPRESA, LC.CHAVELCTOCTB from LCTOCTB LC where LC.CODIGOEMPRESA = "
        ":pCodigoEmpresa and LC.CODIGOESTAB = :pCodigoEstab";
    if (!FDataAtual.IsNull()) {
        consulta += " and LC.DATALCTOCTB = :pDataAtual";
        valores.emplace_back(FDataAtual);
    }
    return consulta + MontarFiltro("LC.", valores);
}

std::optional<std::string> TVornAlterarDataLctoCtb::RecusaAlteracao() {
    auto& con = FSessao.GetConexao();
    fw::Valores valores;
    const auto consulta = ConsultaChaves(valores);
    // The key set lives in a transaction of its own, which writes nothing.
    fw::Transacao transacao(con);
    TConjuntoChavesLctoCtb chaves{con};
    chaves.AcrescentarConsulta(consulta, valores);
    return RecusaNovaDataLctoCtb(FSessao, chaves, FNovaData);
}

void TVornAlterarDataLctoCtb::Executar() {
    auto& con = FSessao.GetConexao();
    fw::Valores valores;
    const auto consulta = ConsultaChaves(valores);
    fw::Transacao transacao(con);
    TConjuntoChavesLctoCtb chaves{con};
    FProgresso.Iniciar(chaves.AcrescentarConsulta(consulta, valores), "Alterando datas dos lançamentos...");
    // One moment for every entry of the pair.
    const fw::Valores novos{fw::Variant(FNovaData), fw::Variant(fw::DataHora::Agora())};
    const auto contabeis =
        con.ExecuteDirect("update LCTOCTB set DATALCTOCTB = :pNovaData, DATAHORALCTOCTB = :pAgora where " +
                              chaves.Contem("LCTOCTB"),
                          novos);
    const auto gerenciais = con.ExecuteDirect(
        "update LCTOGER set DATALCTOCTB = :pNovaData where " + chaves.Contem("LCTOGER"), {novos[0]});
    // The activity lines carry the entry date too.
    con.ExecuteDirect("update LCTOATIVDIFERENC set DATALCTOCTB = :pNovaData where " +
                          chaves.Contem("LCTOATIVDIFERENC"),
                      {novos[0]});
    FProgresso.Avancar(contabeis);
    transacao.Confirmar();
    const auto pai = GetIdentificacaoPai();
    FCtrlMenssagem.AddAviso(fmt::format("Lançamentos contábeis atualizados: {}", contabeis), pai);
    FCtrlMenssagem.AddAviso(fmt::format("Lançamentos gerenciais atualizados: {}", gerenciais), pai);
}

} // namespace vorn
