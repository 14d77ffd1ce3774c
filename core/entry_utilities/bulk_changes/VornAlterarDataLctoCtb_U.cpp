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
    return RecusaNovaDataLctoCtb(FSessao, FCodigoEmpresa, chaves, FNovaData);
}

void TVornAlterarDataLctoCtb::Executar() {
    auto& con = FSessao.GetConexao();
    fw::Valores valores;
    const auto consulta = ConsultaChaves(valores);
    fw::Transacao transacao(con);
    TConjuntoChavesLctoCtb chaves{con};
    FProgresso.Iniciar(chaves.AcrescentarConsulta(consulta, valores), "Alterando datas dos lançamentos...");
    const auto [contabeis, gerenciais] = MudarDataLctoCtb(FSessao, FCodigoEmpresa, chaves, FNovaData);
    FProgresso.Avancar(contabeis);
    transacao.Confirmar();
    const auto pai = GetIdentificacaoPai();
    FCtrlMenssagem.AddAviso(fmt::format("Lançamentos contábeis atualizados: {}", contabeis), pai);
    FCtrlMenssagem.AddAviso(fmt::format("Lançamentos gerenciais atualizados: {}", gerenciais), pai);
}

} // namespace vorn
