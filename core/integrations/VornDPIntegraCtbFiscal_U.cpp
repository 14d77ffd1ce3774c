/*
 * Validates a company, establishment and date range, then hands them to an integration service
 * that creates the fiscal rows. Validation copies the parameters into FParams and adds the EFD
 * option to it; the later checks and the run itself work from that copy, so reading has to come
 * first. The service is picked by the factory from the ticked kinds and runs inside a transaction
 * opened here. A refusal is raised as an exception before the transaction begins, except for a
 * missing service, which is noticed inside it.
 */
#include "core/integrations/VornDPIntegraCtbFiscal_U.h"

#include "core/integrations/VornIntegraCtbFiscalFactory_U.h"
#include "core/integrations/VornIntegraCtbFiscalTipos_U.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DeclaracaoProcesso.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/TnUtilOpcaoEFD.h"

#include <algorithm>

namespace vorn {
namespace {

const fw::DeclaracaoProcesso kDeclDPIntegraCtbFiscal{
    // A run takes the entries of every establishment of the company: one run per establishment would
    // count the revenue twice.
    .caption =
        "Módulo Fiscal (lançamentos de todos os estabelecimentos vão para o estabelecimento informado)",
    .itens =
        {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .requerido = true},
         {.alias = "pCodigoEstab", .dicionario = "CODIGOESTAB", .requerido = true},
         {.alias = "pDataInicial", .caption = "Data Inicial", .dicionario = "DICDATA", .requerido = true},
         {.alias = "pDataFinal", .caption = "Data Final", .dicionario = "DICDATA", .requerido = true},
         {.alias = "pLancamentos",
          .caption = "Lançamento",
          .tipo = fw::TipoItemParam::CheckList,
          .padrao = "1",
          .requerido = true,
          .listaValores = TnLancamentosCtbFisEnum::ListaValores()}},
    .menus = {{.categoria = "40 Utilitários\\140 Integração", .caption = "Módulo Fiscal", .ordem = 40}},
};

constexpr const char* kPeriodoApuradoIntegraCtbFiscal =
    "Não é possível inserir/alterar registros em períodos já apurados.";

} // namespace

TVornDPIntegraCtbFiscal::TVornDPIntegraCtbFiscal(fw::Sessao& sessao)
    : TnDMPowerParam(sessao, kDeclDPIntegraCtbFiscal) {}

void TVornDPIntegraCtbFiscal::LerParametros() {
    // Starts from an empty record: the kinds are appended below, so a second validation would
    // otherwise add to the list of the first.
    FParams = {};
    FParams.CodigoEmpresa = Param("pCodigoEmpresa").GetAsInteger();
    FParams.CodigoEstab = Param("pCodigoEstab").GetAsInteger();
    // A date that cannot be read becomes a null date instead of an error; ValidarPeriodoApurado
    // tests for that.
    FParams.DataInicial = Param("pDataInicial").TentarData().value_or(fw::Data());
    FParams.DataFinal = Param("pDataFinal").TentarData().value_or(fw::Data());
    // The ticked kinds arrive as one text. "1; 2" becomes "1" and "2": the blank is trimmed
    // because ValidarTiposLancamento compares whole texts, and empty pieces are dropped.
    for (auto& tipo : fw::StrToStrArray(Param("pLancamentos").GetAsString(), ";"))
        if (auto limpo = fw::Trim(tipo); !limpo.empty()) FParams.TipoLancamentos.push_back(std::move(limpo));
}

void TVornDPIntegraCtbFiscal::CarregarOpcaoEFD() {
    fw::TnUtilOpcaoEFD opcao(GetSessao().GetConexao());
    opcao.LimparChave();
    opcao.SetCodigoEmpresa(FParams.CodigoEmpresa);
    // The option is asked for at the final date, so one answer and one assessment regime apply to
    // the whole range, even when it spans several months.
    opcao.SetData(FParams.DataFinal);
    FOptanteEFD = opcao.GetEhOptanteEFD();
    FParams.RegimeApuracao = opcao.GetRegimeApuracao();
}

void TVornDPIntegraCtbFiscal::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    // The order matters: the option lookup needs the company and final date from FParams, and the
    // kind check needs the option. The question to the user may therefore come before a closed
    // period is refused.
    LerParametros();
    CarregarOpcaoEFD();
    ValidarTiposLancamento();
    ValidarPeriodoApurado();
}

void TVornDPIntegraCtbFiscal::ValidarTiposLancamento() {
    const auto demais =
        std::to_string(TnLancamentosCtbFisEnum::EnumToValue(TnLancamentosCtbFis::lcfDemaisDocumentos));
    const auto& tipos = FParams.TipoLancamentos;
    // The EFD option and the replacement question concern this kind alone; with only other kinds
    // ticked, neither is checked.
    if (std::find(tipos.begin(), tipos.end(), demais) == tipos.end()) return;
    ValidarOpcaoEFD();
    ConfirmarIntegracaoExistente();
}

void TVornDPIntegraCtbFiscal::ValidarOpcaoEFD() {
    if (!FOptanteEFD)
        throw fw::EnParam("pDataInicial",
                          "Não é possível incluir registros sem que haja opção de EFD Contribuições!");
}

void TVornDPIntegraCtbFiscal::ConfirmarIntegracaoExistente() {
    // One row is enough to ask the question. A null ORIGEMDADO counts as 0, so only rows marked 1
    // are taken as integrated by an earlier run.
    const auto existentes = fw::ExecutarSQL(
        GetSessao().GetConexao(),
        "SELECT 1 FROM EFDF100DEMAISDOC WHERE CODIGOEMPRESA = :pCodigoEmpresa AND CODIGOESTAB = "
        ":pCodigoEstab "
        "AND DATALCTOFIS BETWEEN :pDataInicial AND :pDataFinal AND COALESCE(ORIGEMDADO, 0) = 1 {LIMIT(1)}",
        {fw::Variant(FParams.CodigoEmpresa), fw::Variant(FParams.CodigoEstab),
         fw::Variant(FParams.DataInicial), fw::Variant(FParams.DataFinal)});
    if (existentes->IsEmpty()) return;
    // The answer is the position of the button: 0 is "Sim" and continues, anything else cancels
    // the run.
    if (fw::nMessageDlg(
            "Já existem lançamentos integrados para o período informado. Este processo irá limpar "
            "as integrações existentes para o período, deseja continuar?",
            fw::TipoDialogo::Confirmacao, {"Sim", "Não"}, "IntegraCtbFiscalSubstituir") != 0)
        throw fw::ENError("Operação Cancelada");
}

// Every month of the range counts: a closed month inside it is refused, not only the first.
void TVornDPIntegraCtbFiscal::ValidarPeriodoApurado() {
    if (FParams.DataInicial.IsNull() || FParams.DataFinal.IsNull()) return;
    if (!fw::ExisteApuracaoPeriodo(GetSessao().GetConexao(), FParams.CodigoEmpresa, FParams.CodigoEstab,
                                   fw::kApuracaoEFDContribuicoes, FParams.DataInicial, FParams.DataFinal))
        return;
    // The text goes to the message tree as well as into the exception, which ties it to the
    // initial date field.
    MsgTree(fw::TipoMensagem::Erro, kPeriodoApuradoIntegraCtbFiscal);
    throw fw::EnParam("pDataInicial", kPeriodoApuradoIntegraCtbFiscal);
}

int TVornDPIntegraCtbFiscal::IntegrarLancamentos() {
    auto servico = TVornIntegraCtbFiscalFactory::New()->CriarIntegracao(FParams.TipoLancamentos);
    if (!servico) throw fw::EnParam("pLancamentos", "Informe o tipo de lançamento a integrar.");
    return servico->ComParametros(FParams).IntegrarDados(GetSessao().GetConexao(), Progresso());
}

void TVornDPIntegraCtbFiscal::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    auto& con = GetSessao().GetConexao();
    // Covers everything the service writes. If it throws, Confirmar is not reached.
    fw::Transacao transacao(con);
    const int registros = IntegrarLancamentos();
    transacao.Confirmar();
    // The count is examined after the commit, so a run that produced no rows is still confirmed
    // and then answered with a warning.
    if (registros < 1)
        Msg(fw::TipoMensagem::Aviso, "Não há dados a serem integrados para o período informado!");
    else
        Msg(fw::TipoMensagem::Sucesso,
            "Operação concluída! " + std::to_string(registros) + " registros integrados");
}

static const fw::RegistrarClasse<TVornDPIntegraCtbFiscal> regDPIntegraCtbFiscal{
    "TVornDPIntegraCtbFiscal", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPIntegraCtbFiscal, "TVornDPIntegraCtbFiscal")};

} // namespace vorn
