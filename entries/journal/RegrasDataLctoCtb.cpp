#include "entries/journal/RegrasDataLctoCtb.h"

#include "entries/journal/VornConfigEmpresaLctoCtb_U.h"
#include "framework/accounting/ControleExercicioSocialCtb.h"
#include "framework/accounting/MensagensConfiguracaoCtb.h"
#include "framework/accounting/MensagensLctoCtb.h"
#include "framework/accounting/TnUtilCtb.h"
#include "framework/accounting/TnUtilCtbLimiteUsuario.h"
#include "framework/accounting/TnUtilOpcaoIFRS.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {

void TnRegrasDataLctoCtb::ValidarExercicio(int empresa, fw::Data data) {
    const auto inicio = config_.GetDataInicialExerc();
    const auto fim = config_.GetDataFinalExerc();
    if (inicio == fw::Data())
        throw fw::EnField("DATALCTOCTB",
                          fmt::format(fmt::runtime(fw::msg::VornSEmpresaSemConfiguracaoCtb), empresa));
    if (data < inicio || (fim != fw::Data() && data > fim))
        throw fw::EnField("DATALCTOCTB", fmt::format(fmt::runtime(fw::msg::VornSDataLctoForaDoExercicio),
                                                     inicio.ToString(), fim.ToString()));
}

fw::Data TnRegrasDataLctoCtb::DataAberturaExercicio(fw::Data inicioExercicio) {
    return inicioExercicio.PrimeiroDiaMes().AddDias(-1);
}

fw::Data TnRegrasDataLctoCtb::DataRegrasAbertura(fw::Data data) {
    const auto inicio = config_.GetDataInicialExerc();
    if (inicio == fw::Data() || data != DataAberturaExercicio(inicio)) return data;
    return inicio;
}

void TnRegrasDataLctoCtb::ValidarLimiteUsuario(int empresa, fw::Data data, std::optional<fw::Data> anterior) {
    auto& limite = sessao_.Servico<fw::TnUtilCtbLimiteUsuario>();
    if (!limite.CarregarJanelaUsuario(empresa)) return;
    const auto dentro = [&](fw::Data d) {
        return *limite.GetDataInicial() <= d && d <= *limite.GetDataFinal();
    };
    if (anterior && !dentro(*anterior)) {
        // An entry dated outside the window may not be moved, not even into it.
        if (*anterior == data) throw fw::EnField("DATALCTOCTB", limite.GetMsgDataForaDoLimite());
        throw fw::EnField("DATALCTOCTB", limite.GetMsgDataForaDoLimiteDataAnterior(*anterior));
    }
    if (!dentro(data)) throw fw::EnField("DATALCTOCTB", limite.GetMsgDataForaDoLimite());
}

void TnRegrasDataLctoCtb::ValidarSelecao(fw::Data data) {
    const auto& selecao = sessao_.Selecao();
    const auto inicioSelecao = selecao.GetParam("DataLctoCtb_MAIORIGUAL");
    if (inicioSelecao.IsNull()) return;
    const auto fimSelecao = selecao.GetParam("DataLctoCtb_MENORIGUAL");
    const auto inicio = inicioSelecao.AsData();
    const auto fim = fimSelecao.IsNull() ? fw::Data() : fimSelecao.AsData();
    if (data < inicio || (!fimSelecao.IsNull() && data > fim))
        throw fw::EnField("DATALCTOCTB", fmt::format(fmt::runtime(fw::msg::VornSDataLctoForaSelecao),
                                                     inicio.ToString(), fim.ToString()));
}

TnLoteLctoCtb TnRegrasDataLctoCtb::PegarLote(int empresa, const fw::Variant& codigo) {
    TnLoteLctoCtb lote;
    if (codigo.IsNull() || fw::Trim(codigo.AsString()).empty() || !config_.GetUsaLote()) return lote;
    const auto rs = sessao_.GetConexao().ExecuteQuery(
        "SELECT DATAINICIALLOTECTB, DATAFINALLOTECTB, SITUACAOLOTECTB, CODIGOORIGLCTOCTB FROM LOTECTB WHERE "
        "CODIGOEMPRESA = :pEmpresa AND CODIGOLOTECTB = :pLote",
        {fw::Variant(empresa), codigo});
    if (rs->IsEmpty()) return lote;
    lote.PertenceLote = true;
    lote.DataInicialLote = rs->Valor(0, 0).IsNull() ? fw::Data() : rs->Valor(0, 0).AsData();
    lote.DataFinalLote = rs->Valor(0, 1).IsNull() ? fw::Data() : rs->Valor(0, 1).AsData();
    lote.AlteracaoLote =
        rs->Valor(0, 2).IsNull() || rs->Valor(0, 2).AsString() != kSituacaoLoteFechadoLctoCtb;
    lote.CodigoOrigLctoCtb = rs->Valor(0, 3).IsNull() ? std::string() : rs->Valor(0, 3).AsString();
    return lote;
}

void TnRegrasDataLctoCtb::ValidarLote(const TnLoteLctoCtb& lote, fw::Data data, const std::string& origem,
                                      bool importacao) {
    if (!lote.PertenceLote) return;
    if (data < lote.DataInicialLote || data > lote.DataFinalLote)
        throw fw::EnField("DATALCTOCTB",
                          fmt::format(fmt::runtime(fw::msg::VornSDataLctoForaDoLimiteLote),
                                      lote.DataInicialLote.ToString(), lote.DataFinalLote.ToString()));
    if (config_.GetUsaOrigemLctoCtb() && !lote.CodigoOrigLctoCtb.empty() && origem != lote.CodigoOrigLctoCtb)
        throw fw::EnField("CODIGOLOTECTB", std::string(fw::msg::VornSOrigemNaoConfereComLote));
    if (!lote.AlteracaoLote && !importacao)
        throw fw::EnField("CODIGOLOTECTB", std::string(fw::msg::VornSLoteFechadoNaoPermiteAlteracao));
}

void TnRegrasDataLctoCtb::ValidarSituacaoExercicio(int empresa, fw::Data data,
                                                   std::optional<fw::Data> anterior,
                                                   const std::string& origem) {
    auto& ifrs = fw::ControleOpcaoIFRS(sessao_);
    ifrs.SetCodigoEmpresa(empresa);
    if (!ifrs.GetEhOptanteIFRS()) return;
    // Moving an entry out of a closed period changes that period as much as posting into it.
    if (anterior && *anterior != data) ValidarSituacaoData(empresa, *anterior, origem);
    ValidarSituacaoData(empresa, data, origem);
}

void TnRegrasDataLctoCtb::ValidarSituacaoData(int empresa, fw::Data data, const std::string& origem) {
    auto& exercicio = sessao_.Servico<fw::TControleExercicioSocialCtb>();
    exercicio.SetCodigoEmpresa(empresa);
    const int situacao = exercicio.GetSituacaoExercicio(data);
    if (situacao == static_cast<int>(fw::SituacaoExercicio::Fechado))
        throw fw::EnField("DATALCTOCTB", "Não são permitidos lançamentos/alterações em período já fechados.");
    if (situacao == static_cast<int>(fw::SituacaoExercicio::Reelaborado) && origem != "AA")
        throw fw::EnField("CODIGOORIGLCTOCTB",
                          "Em períodos Reelaborados, só são permitidos lançamentos com Origem igual a 'AA'.");
}

} // namespace vorn
