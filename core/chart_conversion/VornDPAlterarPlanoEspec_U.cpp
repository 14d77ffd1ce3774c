/*
 * Runs the maintenance of a company's own chart of accounts, either cutting the link to the
 * standard chart or emptying every table that hangs on the chart. Validated parameters choose the
 * branch: the first is a single update of the company's configuration, the second walks one
 * ordered table list inside a transaction. That same list drives the deletion, the progress
 * messages and the screen refresh, so a table added to it takes part in all three. An import flag
 * silences the questions and turns a failed deletion into an exception for the caller.
 */
#include "core/chart_conversion/VornDPAlterarPlanoEspec_U.h"

#include "core/chart_conversion/MensagensManutencaoPlano.h"
#include "core/entry_utilities/bulk_changes/MensagensLimpezaLcto.h"
#include "core/entry_utilities/period_filter/MensagensPeriodoFiltro.h"
#include "entries/journal/EscritorLctoCtb.h"
#include "framework/base/Texto.h"
#include "framework/db/ErroParaUsuario.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>

namespace vorn {
namespace {

using fw::Variant;

// Shared by the registration and its process actions at the end of the file, so that both carry
// the same name.
constexpr const char* kClasseDPAlterarPlanoEspec = "TVornDPAlterarPlanoEspec";

// The values after the equals signs, 1 and 2, are what ValidarDado accepts and ExecutarProcesso
// branches on; a new option needs a change in all three places.
const fw::DeclaracaoProcesso kDeclDPAlterarPlanoEspec{
    .caption = "Manutenção do Plano de Contas Específico",
    .itens = {{.alias = "pTipoProcesso",
               .caption = "Tipo da Alteração",
               .hint = "Informe o tipo de alteração que deseja fazer no plano de contas da empresa",
               .tipo = fw::TipoItemParam::Combo,
               .padrao = "1",
               .requerido = true,
               .listaValores = "Transformar Plano de Contas Padrão em Plano Específico=1;Excluir Plano de "
                               "Contas=2;"},
              {.alias = "pCodigoEmpresa",
               .hint = "Selecione a empresa que deseja fazer as alterações",
               .dicionario = "CODIGOEMPRESA",
               .requerido = true}},
    .menus = {{.categoria = "40 Utilitários\\100 Plano de Contas",
               .caption = "Manutenção do Plano de Contas Específico",
               .ordem = 10}},
};

// Rows of an entry that live and die with it, and the statement-line tables whose reconciliation points
// at it (their lines are reopened; the bank lines themselves are deleted with the chart).
constexpr const char* kLinhasLctoAlterarPlanoEspec[] = {"LCTOGER", "LCTOATIVDIFERENC", "LCTOCTBPARTICIPANTE",
                                                        "LCTOCTBQ100"};
// Deleted whole for the company, unlike the tables of the next list, whose rows stay and are only
// unlinked.
constexpr const char* kRelacoesLctoAlterarPlanoEspec[] = {"CONCBANCLCTOBANC", "OPENFINANCECONCCARLCTORELAC",
                                                          "OPENFINANCEINVESTIMENTORELAC"};
// No deletion in this process covers these tables, so their rows must lose the key of an entry
// that is about to vanish.
constexpr const char* kLinhasConciliadasAlterarPlanoEspec[] = {"OPENFINANCECONCCARTAOLCTO",
                                                               "OPENFINANCEINVESTIMENTO"};
// Stored balances grouped from the daily ones, and the marks of months to regroup.
constexpr const char* kSaldosDerivadosAlterarPlanoEspec[] = {"SALDOCTBMENSAL",      "SALDOCTBMOEDA",
                                                             "SALDOCTBMOEDAMENSAL", "SALDOCTBMENSALHIST",
                                                             "SALDOCTBMESDEFASADO", "SALDOCTBHISTDEFASADO"};
// The log copies' own lines.
constexpr const char* kLinhasExcluidoAlterarPlanoEspec[] = {"LCTOGEREXCLUIDO", "LCTOATIVDIFERENCEXCL"};

// Asks the schema registry for both the table and its company column, because the generic delete
// filters by that column and would fail in the database without it.
bool DeclaradaComEmpresaAlterarPlanoEspec(std::string_view tabela) {
    const auto& reg = fw::RegistroEsquema::Instancia();
    return reg.Achar(tabela) && reg.ExisteColuna(tabela, "CODIGOEMPRESA");
}

// The table name is spliced into the SQL text, since a name cannot be a bound parameter; pass only
// names from the fixed lists of this file. The company does go as a parameter. An undeclared table
// counts as 0 rows, not as an error.
std::int64_t ExcluirDaEmpresaAlterarPlanoEspec(fw::Conexao& con, std::string_view tabela, int empresa) {
    if (!DeclaradaComEmpresaAlterarPlanoEspec(tabela)) return 0;
    return con.ExecuteDirect(fmt::format("delete from {} where CODIGOEMPRESA = :pCodigoEmpresa", tabela),
                             {Variant(empresa)});
}

// The company's entries in bulk, with what the entry delete service takes per entry.
std::int64_t ExcluirLctosAlterarPlanoEspec(fw::Conexao& con, int empresa) {
    // Bound to both the unlinking updates and the LCDPR delete below.
    const fw::Valores e{Variant(empresa)};
    // Lines are reopened while the entries still exist. The not-null filter leaves lines without
    // an entry untouched.
    for (const char* t : kLinhasConciliadasAlterarPlanoEspec)
        if (DeclaradaComEmpresaAlterarPlanoEspec(t))
            con.ExecuteDirect(fmt::format("update {} set CONCILLCTOCTB = '0', CHAVELCTOCTB = null where "
                                          "CODIGOEMPRESA = :pCodigoEmpresa and CHAVELCTOCTB is not null",
                                          t),
                              e);
    // Relations and dependent lines go before LCTOCTB itself, so that no row is left pointing at a
    // deleted entry at any step.
    for (const char* t : kRelacoesLctoAlterarPlanoEspec)
        ExcluirDaEmpresaAlterarPlanoEspec(con, t, empresa);
    for (const char* t : kLinhasLctoAlterarPlanoEspec)
        ExcluirDaEmpresaAlterarPlanoEspec(con, t, empresa);
    // This table names a company on each side of the relation. A row goes when either side is this
    // company, which the generic delete, filtering by CODIGOEMPRESA alone, would not do.
    if (fw::RegistroEsquema::Instancia().Achar("LCTOCTBRELACLCDPR"))
        con.ExecuteDirect("delete from LCTOCTBRELACLCDPR where CODIGOEMPRESA = :pCodigoEmpresa or "
                          "CODIGOEMPRESADET = :pCodigoEmpresa",
                          e);
    // Only the entries are counted: 10 entries with 30 cost-centre lines report 10.
    return ExcluirDaEmpresaAlterarPlanoEspec(con, "LCTOCTB", empresa);
}

// Picks the way each listed table is deleted: entries and bank account balances have their own
// path, the rest take the generic delete, and two of those drag further tables along.
std::int64_t ExcluirTabelaAlterarPlanoEspec(fw::Conexao& con, const std::string& tabela, int empresa) {
    if (tabela == "LCTOCTB") return ExcluirLctosAlterarPlanoEspec(con, empresa);
    // These balances are matched to the company through their bank account, so they must be
    // deleted while the BANCOCONTA rows still exist; afterwards the subselect would find nothing.
    if (tabela == "BANCOCONTASALDO") {
        // Only the table is checked here, not a company column, because the filter does not use
        // one on this table.
        if (!fw::RegistroEsquema::Instancia().Achar(tabela)) return 0;
        return con.ExecuteDirect("delete from BANCOCONTASALDO where CODIGOCONTABANCARIA in (select "
                                 "CODIGOCONTABANCARIA from BANCOCONTA where CODIGOEMPRESA = :pCodigoEmpresa)",
                                 {Variant(empresa)});
    }
    // Kept before the attached tables are cleared, so the count returned speaks of the listed
    // table alone.
    const auto n = ExcluirDaEmpresaAlterarPlanoEspec(con, tabela, empresa);
    if (tabela == "SALDOCTB")
        for (const char* t : kSaldosDerivadosAlterarPlanoEspec)
            ExcluirDaEmpresaAlterarPlanoEspec(con, t, empresa);
    if (tabela == "LCTOCTBEXCLUIDO")
        for (const char* t : kLinhasExcluidoAlterarPlanoEspec)
            ExcluirDaEmpresaAlterarPlanoEspec(con, t, empresa);
    return n;
}

} // namespace

// The order matters: LCTOCTB leads, and BANCOCONTASALDO comes before BANCOCONTA, which its delete
// reads. The caption goes into the progress messages. An empty class name means there is no screen
// of that kind to refresh, and AtualizarTelas skips it. The entry class is asked for at run time,
// as it can differ between installations.
std::vector<TabelaExclusaoPlanoEspec> TabelasExclusaoPlanoEspec() {
    return {
        {"LCTOCTB", "Lançamentos Contábeis", fw::PegarNomeClasseLctoCtb(true), "TVornDCLctoCtb"},
        {"IMPLSALDOCTB", "Implantação de Saldos Contábeis", "TVornDMImplSaldoCtb", "TVornDCImplSaldoCtb"},
        {"ZERAMENTOGER", "Zeramento dos Saldos Gerenciais - Importador Padrão", "TVornDMZeramentoGer",
         "TVornDCZeramentoGer"},
        {"SALDOCTB", "Saldo", "", ""},
        {"CONCBANCLCTO", "Lançamentos Bancários", "TVornDMConcBancLcto", "TVornDCConcBancLcto"},
        {"CONCBANCDEFCOMPL", "Descrições Bancárias para Conciliação", "TVornDMConcBancDefCompl",
         "TVornDCConcBancDefCompl"},
        {"CONTAEXCLUIDA", "Habilitar / Desabilitar Contas Desativadas Manual", "TVornDMContaExcluida",
         "TVornDCContaExcluida"},
        {"DEFPLANOESPEC", "Definição de Contas Específicas", "TVornDMDefPlanoEspec", "TVornDMDefPlanoEspec"},
        {"RATCENTROCUSTO", "Contas Específicas com Distribuição Gerencial Automática",
         "TVornDMRatCentroCusto", "TVornDMRatCentroCusto"},
        {"PLESPECCENCUS", "Contas Específicas com Distribuição Gerencial", "TVornDMPlEspecCencus",
         "TVornDCPlEspecCencus"},
        {"ORCAMENTOCTB", "Orçamento Contábil", "TVornDMOrcamentoCtb", "TVornDCOrcamentoCtb"},
        {"ORCAMENTOGER", "Orçamento Gerencial", "TVornDMOrcamentoGer", "TVornDCOrcamentoGer"},
        {"PESSOACONTACTB", "Manutenção de Contas Contábeis por Empresa", "TNurexDMPessoaContaCtb",
         "TNurexDMPessoaContaCtb"},
        {"PLESPGRHISTCTB", "Grupo de Históricos para Contas Específicas", "TVornDMPlEspGrHistCtb",
         "TVornDCPlEspGrHistCtb"},
        {"PLESPINDICE", "Índices Plano Específico", "TVornDMPlEspIndice", "TVornDCPlEspIndice"},
        {"PLESPINDICESEQ", "Índices Plano Específico Sequência", "TVornDMPlEspIndiceSeq",
         "TVornDCPlEspIndiceSeq"},
        {"PLESPRECEITA", "Receitas Plano Específico", "TVornDMPlEspReceita", "TVornDCPlEspReceita"},
        {"PLESPRECEITASEQ", "Receitas Plano Específico Sequência", "TVornDMPlEspReceitaSeq",
         "TVornDCPlEspReceitaSeq"},
        {"PLESPREGRAAUDCTB", "Regras de Auditoria Plano Específico", "TVornDMPlEspRegraAudCtb",
         "TVornDCPlEspRegraAudCtb"},
        {"PLESPREGRAAUDCTBSEQ", "Regras de Auditoria Plano Específico Sequência",
         "TVornDMPlEspRegraAudCtbSeq", "TVornDCPlEspRegraAudCtbSeq"},
        {"PLANOESPECIDIOMA", "Plano de Contas Específico Idioma", "TVornDMPlanoEspecIdioma",
         "TVornDCPlanoEspecIdioma"},
        {"PLANOGRUPOEMPRELACESPEC", "Relacionamento Plano Grupo de Empresas",
         "TVornDMPlanoGrupoEmpRelacEspec", "TVornDCPlanoGrupoEmpRelacEspec"},
        {"CALCPLANOESPEC", "Contas Calculadas Plano Específico", "TVornDMCalcPlanoEspec",
         "TVornDCCalcPlanoEspec"},
        {"RELACAOEXTRATOLCTO", "Relacionar Extrato x Lançamento", "VornDMRELACAOEXTRATOLCTO",
         "VornDCRELACAOEXTRATOLCTO"},
        {"LCTOCTBEXCLUIDO", "Relacionar Lançamento Contábil Excluído", "TirunDMLCTOCTBEXCLUIDO",
         "TirunDCLCTOCTBEXCLUIDO"},
        {"PATENCCONTACONTABIL", "Encargo por Conta Contabil", "LombaDMPATENCCONTACONTABIL",
         "LombaDCPATENCCONTACONTABIL"},
        {"BANCOCONTASALDO", "Conta Saldo", "VornDMBANCOCONTASALDO", ""},
        {"BANCOCONTA", "Bancos para Conciliação", "vornDMBANCOCONTA", "VornDCBANCOCONTA"},
        {"PLANOESPEC", "Plano de Contas Específico", "TVornDMPlanoEspec", "TVornDCPlanoEspec"},
        {"CFGPLANOESPEC", "Configuração do Plano Específico", "TVornDMCfgPlanoEspec", ""},
        {"CFGPLANOESPECPESSOA", "Definição para Clientes e Fornecedores", "TVornDMCfgPlanoEspecPessoa", ""},
        {"ZERAMENTOGERMOEDA", "Zeramento dos Saldos Gerenciais Moeda Funcional", "", ""},
        {"ZERAMENTOCTBMOEDA", "Zeramento dos Saldos Contábeis Moeda Funcional", "", ""},
    };
}

// Opens no transaction of its own: a failure halfway leaves the earlier deletes pending, and the
// caller must undo them, as ExcluirPlano does.
void ExcluirDadosPlanoEspec(
    fw::Sessao& sessao, int codigoEmpresa, const std::function<void(const TabelaExclusaoPlanoEspec&)>& antes,
    const std::function<void(const TabelaExclusaoPlanoEspec&, std::int64_t)>& depois) {
    // Has to come before the first delete, since its refusal stops the run with every row still in
    // place.
    TnEscritorLctoCtb(sessao).ChecarExclusao({.empresa = codigoEmpresa});
    auto& con = sessao.GetConexao();
    // The balances mostly go with the entries (the triggers take them): the count is the company's rows
    // that were there.
    const auto saldos = sessao.SQL().PegarQtdRegistro("SALDOCTB", "CODIGOEMPRESA = :pCodigoEmpresa",
                                                      {Variant(codigoEmpresa)});
    // Each table goes through the same three steps: announce, delete, report. Either callback may
    // be left empty.
    for (const auto& t : TabelasExclusaoPlanoEspec()) {
        if (antes) antes(t);
        auto n = ExcluirTabelaAlterarPlanoEspec(con, t.tabela, codigoEmpresa);
        // With 120 balances at the start and all of them taken by the triggers, the delete finds 0
        // and max(0, 120) reports 120. The starting count must therefore be read before the loop,
        // whose first table is LCTOCTB.
        if (t.tabela == "SALDOCTB") n = std::max<std::int64_t>(n, saldos);
        if (depois) depois(t, n);
    }
}

TVornDPAlterarPlanoEspec::TVornDPAlterarPlanoEspec(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPAlterarPlanoEspec) {}

// The process starts in interactive mode; the import switches the flag on after creating it.
void TVornDPAlterarPlanoEspec::DepoisConfigurar() {
    TnDMPowerParam::DepoisConfigurar();
    SetImportacao(false);
}

// Stops the run before anything is touched. A type such as 0 or 3 is refused, and a company that
// reads as 0 counts as not selected.
void TVornDPAlterarPlanoEspec::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    const auto tipo = fw::InteiroOuZero(fw::Trim(Param("pTipoProcesso").GetAsString()));
    if (tipo != 1 && tipo != 2) throw fw::ENError("Opção de processamento inválida!");
    if (fw::InteiroOuZero(fw::Trim(Param("pCodigoEmpresa").GetAsString())) == 0)
        throw fw::EnParam("pCodigoEmpresa", std::string(msg::VornSEmpresaFilialNaoSelecionado));
}

// Everything other than type 1 falls into the deletion, so this relies on ValidarDado having
// refused the other values; a third type needs its own branch here.
void TVornDPAlterarPlanoEspec::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    const auto tipo = fw::InteiroOuZero(fw::Trim(Param("pTipoProcesso").GetAsString()));
    const auto empresa = fw::InteiroOuZero(fw::Trim(Param("pCodigoEmpresa").GetAsString()));
    if (tipo == 1)
        TransformarEmEspecifico(empresa);
    else
        ExcluirPlano(empresa);
}

// Only the reference to the standard chart is cleared; accounts and entries stay as they are. The
// dialog answers with the button's position, so 0 is "Sim" and anything else leaves without a
// change.
void TVornDPAlterarPlanoEspec::TransformarEmEspecifico(int empresa) {
    if (fw::nMessageDlg(std::string(msg::VornSAtencaoLimpaLcto) + "\r\n" +
                            std::string(msg::VornSDPTransformarPlanoEspConfima),
                        fw::TipoDialogo::Confirmacao, {"Sim", "Não"},
                        "AlterarPlanoEspec.ConfirmaTransformar") != 0)
        return;
    // A single statement, so no explicit transaction is opened around it.
    GetSessao().GetConexao().ExecuteDirect(
        "update CFGEMPRESACTB set CODIGOPADRAO = null where CODIGOEMPRESA = :pCodigoEmpresa",
        {Variant(empresa)});
    Msg(fw::TipoMensagem::Sucesso, "Alteração concluída com sucesso!");
}

void TVornDPAlterarPlanoEspec::ExcluirPlano(int empresa) {
    // The flag is tested first, so in an import the dialog is never reached and the deletion goes
    // straight ahead.
    if (!EhImportacao() && fw::nMessageDlg(std::string(msg::VornSAtencaoLimpaLcto) +
                                               " Serão excluídos todos os lançamentos desta empresa.\r\n" +
                                               std::string(msg::VornSDPLimparPlanoEspConfima),
                                           fw::TipoDialogo::Confirmacao, {"Sim", "Não"},
                                           "AlterarPlanoEspec.ConfirmaExcluir") != 0)
        return;
    auto& progresso = Progresso();
    progresso.Texto("Limpando Plano de Contas Específico...");
    auto& con = GetSessao().GetConexao();
    try {
        // Declared inside the try block so that an exception destroys it, unconfirmed, before the
        // handler runs: the deletion is already undone when the error message is shown.
        fw::Transacao transacao(con);
        // The callbacks only write messages and progress; the counts they show are provisional
        // until the transaction is confirmed.
        ExcluirDadosPlanoEspec(
            GetSessao(), empresa,
            [&](const TabelaExclusaoPlanoEspec& t) {
                Msg(fw::TipoMensagem::Sucesso, "Limpando " + t.caption + "...");
                progresso.Texto("Limpando " + t.caption + "...");
            },
            [&](const TabelaExclusaoPlanoEspec&, std::int64_t n) {
                Msg(fw::TipoMensagem::Informacao2, fmt::format("Foram excluídos {} registros.", n));
            });
        // Reached only when every table of the list went through; this is what makes the deletion
        // final.
        transacao.Confirmar();
    } catch (const std::exception& e) {
        Msg(fw::TipoMensagem::Erro,
            "Erro durante a limpeza! Processo cancelado. \r" + fw::TextoErroParaUsuario(e));
        // The import must not write over a company left as it was.
        if (EhImportacao()) throw;
        // An interactive run ends here with the error on display, skipping the success message and
        // the refresh.
        return;
    }
    Msg(fw::TipoMensagem::Sucesso, "Limpeza concluída com sucesso!");
    // Only the interactive run asks; an import skips the question and goes on to the refresh.
    if (!EhImportacao() &&
        fw::nMessageDlg("Deseja atualizar os cadastros e consultas agora?", fw::TipoDialogo::Confirmacao,
                        {"Sim", "Não"}, "AlterarPlanoEspec.ConfirmaAtualizar") != 0)
        return;
    AtualizarTelas(empresa);
}

// Works after the commit, so the screens reload from the final state. The company code travels as
// text, 25 as "25", and each table's DM class is refreshed before its DC class.
void TVornDPAlterarPlanoEspec::AtualizarTelas(int empresa) {
    const auto filtro = std::to_string(empresa);
    for (const auto& t : TabelasExclusaoPlanoEspec())
        for (const auto* classe : {&t.classeDM, &t.classeDC})
            if (!classe->empty()) fw::AtualizarDM(*classe, filtro);
}

// Registers the process during static initialization. The declaration it reads must stay above it
// in this same file, because objects of one file are initialized in the order they are written.
static const fw::RegistrarClasse<TVornDPAlterarPlanoEspec> regDPAlterarPlanoEspec{
    kClasseDPAlterarPlanoEspec, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPAlterarPlanoEspec, kClasseDPAlterarPlanoEspec)};

} // namespace vorn
