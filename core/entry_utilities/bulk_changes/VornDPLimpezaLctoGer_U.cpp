/*
 * Builds one SQL condition over the cost-centre lines from the panel's fields and hands it to
 * TnEscritorLctoGer to delete what matches. After the user confirms, MontarComando reads and
 * checks the panel and returns a Comando with the condition, its values and whether other modules'
 * entries were left out. ExecutarProcesso then requires the company, warns about those entries if
 * needed, and runs the delete in a transaction. Panel errors are thrown before the transaction
 * opens, so they change nothing. The count reported at the end is the one the writer returned.
 */
#include "core/entry_utilities/bulk_changes/VornDPLimpezaLctoGer_U.h"

#include "core/entry_utilities/bulk_changes/LctoOutroModulo.h"
#include "core/entry_utilities/bulk_changes/LimpezaComum.h"
#include "core/entry_utilities/bulk_changes/MensagensLimpezaLcto.h"
#include "core/entry_utilities/period_filter/MensagensPeriodoFiltro.h"
#include "entries/managerial_balances/EscritorLctoGer.h"
#include "entries/managerial_balances/VornServicoLctoCtbExcluidoRepositorio_U.h"
#include "framework/accounting/FiltrosConta.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/dm/ItensPainelConsulta.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

// Both the registration and the process actions at the end take the class name from here, so the
// two cannot drift apart.
constexpr const char* kClasseDPLimpezaLctoGer = "TVornDPLimpezaLctoGer";

// MontarComando reads these fields by alias, so an alias renamed here must be renamed there too.
// In listaValores the right-hand part is the value the code receives: choosing "Crédito" gives
// "-1".
const fw::DeclaracaoProcesso kDeclDPLimpezaLctoGer{
    .caption = "Limpar Lançamentos Gerenciais",
    .itens =
        {
            fw::ItemDataConsulta("pDataInicial", "Data Inicial"),
            fw::ItemDataConsulta("pDataFinal", "Data Final"),
            {.alias = "pOrigemLctoGer",
             .caption = "Origem Lançamento Gerencial",
             .hint = "Informe quais os lançamentos deseja apagar",
             .tipo = fw::TipoItemParam::CheckList,
             .requerido = true,
             .listaValores = "Automático=1;Digitado=2;Importado=3"},
            {.alias = "pNatureza",
             .caption = "Natureza do Lançamento",
             .tipo = fw::TipoItemParam::Combo,
             .padrao = "2",
             .listaValores = "Débito=1;Crédito=-1;Ambas=2"},
            {.alias = "pCodigoCentroCusto",
             .tipo = fw::TipoItemParam::Inclusao,
             .dicionario = "CODIGOCENTROCUSTO"},
            {.alias = "pContaCtb", .tipo = fw::TipoItemParam::Inclusao, .dicionario = "CONTACTB"},
            {.alias = "pCodigoEstab", .tipo = fw::TipoItemParam::Inclusao, .dicionario = "CODIGOESTAB"},
            {.alias = "pChaveInicial", .caption = "Sequência Inicial", .tipo = fw::TipoItemParam::Inteiro},
            {.alias = "pChaveFinal", .caption = "Sequência Final", .tipo = fw::TipoItemParam::Inteiro},
            {.alias = "pTransCtbInicial",
             .caption = "Transação Inicial",
             .hint = "Informe a transação inicial",
             .tipo = fw::TipoItemParam::Inteiro},
            {.alias = "pTransCtbFinal",
             .caption = "Transação Final",
             .hint = "Informe a transação final",
             .tipo = fw::TipoItemParam::Inteiro},
            {.alias = "pCodigoHistCtb", .tipo = fw::TipoItemParam::Inclusao, .dicionario = "CODIGOHISTCTB"},
            {.alias = "pComplementoHist",
             .caption = "Complemento Histórico",
             .tipo = fw::TipoItemParam::Texto},
            {.alias = "pCodigoUsuario", .tipo = fw::TipoItemParam::Inclusao, .dicionario = "CODIGOUSUARIO"},
            {.alias = "pOrigemLcto",
             .caption = "Origem Lançamento Contábil",
             .tipo = fw::TipoItemParam::Inclusao,
             .dicionario = "CODIGOORIGLCTOCTB"},
            {.alias = "pLote",
             .caption = "Lote",
             .tipo = fw::TipoItemParam::Inclusao,
             .dicionario = "CODIGOLOTECTB"},
        },
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "40 Utilitários\\90 Lançamentos",
               .caption = "Limpar Lançamentos Gerenciais",
               .ordem = 40}},
};

} // namespace

// The lines that go, as a condition on them.
struct TVornDPLimpezaLctoGer::Comando {
    SelecaoLctoGer selecao;
    // Tells ExecutarProcesso that the condition leaves out other modules' entries, so that it can
    // warn the user before deleting.
    bool semOutroModulo = false;
};

TVornDPLimpezaLctoGer::TVornDPLimpezaLctoGer(fw::Sessao& s) : TnDMPowerParam(s, kDeclDPLimpezaLctoGer) {}

// One condition for both ways of the lines: the entry's filters become a condition on the line's entry.
TVornDPLimpezaLctoGer::Comando TVornDPLimpezaLctoGer::MontarComando(int empresa) {
    auto& sessao = GetSessao();
    auto& con = sessao.GetConexao();
    // Trimming makes a field that holds only spaces count as empty in the tests below.
    const auto texto = [this](const char* alias) { return fw::Trim(Param(alias).GetAsString()); };
    // The condition starts as "1 = 1" so that each later piece can simply be appended with a
    // leading "and", whichever filters are filled in.
    Comando c{.selecao = {.empresa = empresa, .condicao = "1 = 1"}};
    auto& sql = c.selecao.condicao;
    auto& valores = c.selecao.valores;

    // The chosen accounts are expanded to the analytic ones they cover, and the lines are filtered
    // by that list, not by the text typed in the panel.
    const auto contas = texto("pContaCtb");
    std::vector<fw::Variant> analiticas;
    if (!contas.empty())
        for (const auto conta : fw::PegarContasAnaliticas(con, empresa, contas))
            analiticas.emplace_back(static_cast<long long>(conta));
    if (empresa == 0) throw fw::EnParam("pDataInicial", std::string(msg::VornSEmpresaFilialNaoSelecionado));
    const auto periodo = ConferirPeriodoLimpeza(*this, empresa);
    const auto chaves = ConferirChavesLimpeza(*this, con, "LCTOGER", empresa);
    const auto natureza = texto("pNatureza");
    // Only the three combo values pass. An empty or unknown nature is refused here, since it would
    // otherwise reach the number conversion below.
    if (natureza != "1" && natureza != "-1" && natureza != "2")
        throw fw::EnParam("pNatureza", std::string(msg::VornSNaturezaLimpezaGerInvalida));

    sql += fw::FilterInterval("ORIGEMDADO", texto("pOrigemLctoGer"), fw::TipoFiltro::Numerico, true);
    // A choice of accounts that covers no analytic account deletes no line.
    if (!contas.empty()) sql += " and " + fw::CriarFiltroIn("CONTACTB", analiticas);
    // "2" means both natures and adds no condition. For "-1" the condition gains NATURLCTOCTB =
    // :pNatureza with -1 as its value.
    if (natureza != "2") {
        sql += " and NATURLCTOCTB = :pNatureza";
        valores.emplace_back(NumeroPainelLimpeza(natureza));
    }
    sql +=
        fw::FilterInterval("CODIGOCENTROCUSTO", texto("pCodigoCentroCusto"), fw::TipoFiltro::Numerico, true);
    sql +=
        " and DATALCTOCTB between :pDataInicial and :pDataFinal and CHAVELCTOCTB between :pChaveInicial and "
        ":pChaveFinal";
    // The values carry no names, so they are appended in the order in which their placeholders
    // enter the text: nature, the two dates, then the two keys. Keep both orders together when
    // adding a filter.
    valores.insert(valores.end(), {fw::Variant(periodo.inicio), fw::Variant(periodo.fim),
                                   fw::Variant(static_cast<long long>(chaves.inicial)),
                                   fw::Variant(static_cast<long long>(chaves.final))});

    // These filters concern the entry, not the line, so they are gathered apart and turned into
    // text on the alias LC. The value list is passed along after the line's own values are in it.
    TParansLctoCtbExcl filtro;
    filtro.OrigemLcto = texto("pOrigemLcto");
    filtro.Lote = texto("pLote");
    filtro.CodigoEstab = texto("pCodigoEstab");
    filtro.CodigoUsuario = texto("pCodigoUsuario");
    filtro.CodigoHistCtb = texto("pCodigoHistCtb");
    filtro.TransCtbInicial = NumeroPainelLimpeza(texto("pTransCtbInicial"));
    filtro.TransCtbFinal = NumeroPainelLimpeza(texto("pTransCtbFinal"));
    filtro.ComplementoHist = texto("pComplementoHist");
    const auto doLcto = MontarFiltroParansLctoCtbExcl(filtro, "LC", valores);
    // With no entry filter the subquery is left out. Otherwise it ties the entry to the line by
    // company and key, and the filter text follows directly, so it has to bring its own leading
    // "and".
    if (!doLcto.empty())
        sql += " and exists (select 1 from LCTOCTB LC where LC.CODIGOEMPRESA = LCTOGER.CODIGOEMPRESA and "
               "LC.CHAVELCTOCTB = LCTOGER.CHAVELCTOCTB" +
               doLcto + ")";
    c.semOutroModulo = !PodeAlterarLctoOutroModulo(sessao);
    // A line is left out when its entry, found by company and key, meets the other-module
    // condition.
    if (c.semOutroModulo)
        sql += " and not exists (select 1 from LCTOCTB LO where LO.CODIGOEMPRESA = LCTOGER.CODIGOEMPRESA and "
               "LO.CHAVELCTOCTB = LCTOGER.CHAVELCTOCTB and " +
               CondicaoLctoOutroModulo("LO") + ")";
    return c;
}

void TVornDPLimpezaLctoGer::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    auto& sessao = GetSessao();
    // Anything but a confirmation ends the run before the panel is even read.
    if (!ConfirmarLimpeza()) return;
    const auto empresa = static_cast<int>(sessao.GetGlobais().LerInteiro("gCodigoEmpresaAtiva"));
    // The condition is built before the company is required, so a missing company is reported by
    // MontarComando as a panel error.
    const auto comando = MontarComando(empresa);
    sessao.ExigirEmpresa(empresa);
    if (comando.semOutroModulo) Msg(fw::TipoMensagem::Aviso, std::string(VornSLctoOutroModuloIgnorado));
    std::int64_t quantidade = 0;
    try {
        // Confirmar is reached only when Excluir returns. An exception skips it and destroys the
        // transaction object before the catch block runs.
        fw::Transacao transacao(sessao.GetConexao());
        quantidade = TnEscritorLctoGer(sessao).Excluir(comando.selecao);
        transacao.Confirmar();
    } catch (...) {
        // The user gets the general failure message, and the bare throw passes the original
        // exception on unchanged to the caller.
        Msg(fw::TipoMensagem::Erro, std::string(msg::VornSLimpezaGerErro));
        throw;
    }
    Msg(fw::TipoMensagem::Sucesso, std::string(msg::VornSLimpezaConcluida));
    Msg(fw::TipoMensagem::Informacao2, fmt::format(fmt::runtime(msg::VornSLimpezaExcluidos), quantidade));
}

// Objects in one source file are initialized in order of definition, so this registration has to
// stay below the declaration it reads.
static const fw::RegistrarClasse<TVornDPLimpezaLctoGer> regDPLimpezaLctoGer{
    kClasseDPLimpezaLctoGer, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPLimpezaLctoGer, kClasseDPLimpezaLctoGer)};

} // namespace vorn
