/*
 * Checks a company and a period from the panel and passes them, with the optional filters, to
 * TnEscritorLctoGer::Redistribuir, which does the whole redistribution. ExecutarProcesso asks for
 * confirmation, validates, requires the company, calls the writer and then reports success and the
 * elapsed time. Each check throws before the writer is called, so a refused panel changes nothing.
 * No transaction is opened here; keeping the old split on failure is left to the writer.
 */
#include "core/entry_utilities/bulk_changes/VornDPRedistribuicaoLctoGer_U.h"

#include "core/entry_utilities/bulk_changes/LimpezaComum.h"
#include "core/entry_utilities/bulk_changes/MensagensLimpezaLcto.h"
#include "core/entry_utilities/period_filter/MensagensPeriodoFiltro.h"
#include "entries/managerial_balances/EscritorLctoGer.h"
#include "framework/base/Log.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

constexpr const char* kClasseDPRedistribuicaoLctoGer = "TVornDPRedistribuicaoLctoGer";

// ExecutarProcesso reads these aliases by name. The origins start at "1", so unless the user
// changes the list only automatic lines are chosen for removal.
const fw::DeclaracaoProcesso kDeclDPRedistribuicaoLctoGer{
    .caption = "Redistribuição Lançamentos Gerencias por Percentual de Rateio",
    .itens =
        {
            {.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA"},
            {.alias = "pDataInicial",
             .caption = "Data Inicial do Movimento Contábil",
             .hint = "Informe a data inicial para filtro dos lançamentos contábeis",
             .tipo = fw::TipoItemParam::Data,
             .dicionario = "DICDATA",
             .requerido = true},
            {.alias = "pDataFinal",
             .caption = "Data Final do Movimento Contábil",
             .hint = "Informe a data final para filtro dos lançamentos contábeis",
             .tipo = fw::TipoItemParam::Data,
             .dicionario = "DICDATA",
             .requerido = true},
            {.alias = "pOrigemDados",
             .caption = "Origem para Excluir",
             .hint = "Informe a origem dos lançamentos que devem ser excluídos",
             .tipo = fw::TipoItemParam::CheckList,
             .padrao = "1",
             .listaValores = "Automático=1;Digitado=2;Importado=3"},
            {.alias = "pCodigoEstab",
             .hint = "Informe os códigos da filiais para filtro dos lançamentos gerenciais",
             .tipo = fw::TipoItemParam::Inclusao,
             .dicionario = "CODIGOESTAB"},
            {.alias = "pCodigoCentroCusto",
             .hint =
                 "Informe os códigos dos centros de custos para filtro na geração dos lançamentos gerenciais",
             .tipo = fw::TipoItemParam::Inclusao,
             .dicionario = "CODIGOCENTROCUSTO"},
            {.alias = "pContaCtb",
             .hint = "Informe a conta contábil para filtro na geração dos lançamentos gerenciais",
             .dicionario = "CONTACTB"},
        },
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "10 Cadastros\\100 Centro de Custos",
               .caption = "Redistribuição Lançamentos Gerencias por Percentual de Rateio",
               .ordem = 70}},
};

} // namespace

TVornDPRedistribuicaoLctoGer::TVornDPRedistribuicaoLctoGer(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPRedistribuicaoLctoGer) {}

// Names the report that goes with this process, by its class name.
std::vector<std::string> TVornDPRedistribuicaoLctoGer::PegarRelatorios() const {
    return {"VornRRLctoCtbXLctoGer"};
}

void TVornDPRedistribuicaoLctoGer::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    auto& sessao = GetSessao();
    // The dialog answers with the position of the button: "Sim" is 0 and "Não" is 1, so any answer
    // other than 0 leaves without changes.
    if (fw::nMessageDlg(
            "Os lançamentos gerenciais do período serão redistribuídos pelos percentuais de rateio das "
            "contas. Deseja continuar?",
            fw::TipoDialogo::Informacao, {"Sim", "Não"}, "RedistribuicaoLctoGerConfirmar") != 0)
        return;
    // Timing starts after the confirmation, so the time the user takes to answer is not counted.
    const auto inicio = fw::TempoInicio();
    // The company comes from the panel's own field, not from the active company, and zero counts
    // as none chosen.
    const auto empresa = static_cast<int>(NumeroPainelLimpeza(Param("pCodigoEmpresa").GetAsString()));
    if (empresa == 0) throw fw::EnParam("pDataInicial", std::string(msg::VornSEmpresaFilialNaoSelecionado));
    // A date that cannot be read and a date that is null are refused alike, so both dates can be
    // dereferenced safely further down.
    const auto dataInicial = Param("pDataInicial").TentarData();
    if (!dataInicial || dataInicial->IsNull())
        throw fw::EnParam("pDataInicial", std::string(msg::VornSLimpaDataIniMovimentoInvalido));
    const auto dataFinal = Param("pDataFinal").TentarData();
    if (!dataFinal || dataFinal->IsNull())
        throw fw::EnParam("pDataFinal", std::string(msg::VornSLimpaDataFimMovimentoInvalido));
    // Equal dates pass: from the 5th to the 5th is a period of one day.
    if (*dataInicial > *dataFinal)
        throw fw::EnParam("pDataInicial", std::string(msg::VornSLimpaDataMovimentoInvalido));
    sessao.ExigirEmpresa(empresa);
    const auto texto = [this](const char* alias) { return fw::Trim(Param(alias).GetAsString()); };
    // Branches, cost centres and origins go as the panel's trimmed text, so they may hold several
    // codes, while the account is a single number. The progress object lets the writer report as
    // it works.
    TnEscritorLctoGer(sessao).Redistribuir({.empresa = empresa,
                                            .inicio = *dataInicial,
                                            .fim = *dataFinal,
                                            .estabs = texto("pCodigoEstab"),
                                            .centros = texto("pCodigoCentroCusto"),
                                            .origens = texto("pOrigemDados"),
                                            .conta = NumeroPainelLimpeza(texto("pContaCtb"))},
                                           Progresso());
    Msg(fw::TipoMensagem::Sucesso, "Redistribuição dos lançamentos gerenciais concluída com sucesso!");
    // The success message has already been shown, so the opening words are cut off and only the
    // rest of the text appears. The length is taken from the same literal, in bytes, which keeps
    // the count right with accented letters. TextoOperacaoConcluida must therefore go on starting
    // with exactly these words.
    Msg(fw::TipoMensagem::Aviso,
        TextoOperacaoConcluida(fw::TempoFinal(inicio)).substr(std::string("Operação concluída! ").size()));
}

// It reads the declaration above while static objects are being initialized, so it must stay after
// it.
static const fw::RegistrarClasse<TVornDPRedistribuicaoLctoGer> regDPRedistribuicaoLctoGer{
    kClasseDPRedistribuicaoLctoGer, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPRedistribuicaoLctoGer, kClasseDPRedistribuicaoLctoGer)};

} // namespace vorn
