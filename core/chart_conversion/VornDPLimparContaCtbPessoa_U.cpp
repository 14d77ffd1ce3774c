/*
 * Deletes the client and supplier accounts of the chosen companies that nothing uses any more,
 * after optionally moving the entries of many client accounts onto one account. The unification
 * comes first because it empties accounts that the cleaning can then remove. It works month by
 * month in short date windows, each committed on its own, while the deletions of all companies
 * share one transaction. The account, company and person group being unified are kept in members
 * that are set once per company and read by the methods that build and run the updates.
 */
#include "core/chart_conversion/VornDPLimparContaCtbPessoa_U.h"

#include "core/chart_conversion/DescritoresTrocaPlano.h"
#include "entries/journal/EscritorLctoCtb.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Registro.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <set>

namespace vorn {
namespace {

using fw::TipoItemParam;
using fw::Variant;

// The items used only by the unification start disabled; the handler set in the constructor opens
// them when pUnificarContasPessoaFisica leaves 0.
const fw::DeclaracaoProcesso kDeclDPLimparContaCtbPessoa{
    .caption = "Limpar Contas Clientes/Fornecedores Inativas",
    .itens = {{.alias = "pTipoPessoa",
               .caption = "Excluir",
               .hint = "Informe quais tipos de contas é para limpar",
               .tipo = TipoItemParam::CheckList,
               .requerido = true,
               .listaValores = "Clientes=1;Fornecedores=2"},
              {.alias = "pCodigoEmpresa",
               .hint = "Informe as empresas para efetuar a limpeza",
               .tipo = TipoItemParam::Inclusao,
               .dicionario = "CODIGOEMPRESA"},
              {.alias = "pUnificarContasPessoaFisica",
               .caption = "Unificar contas",
               .hint = "Informe o tipo de contas para serem unificadas",
               .tipo = TipoItemParam::Combo,
               .padrao = "0",
               .requerido = true,
               .listaValores = "Não=0;Pessoa Física=1;Pessoa Jurídica=2;Ambos=3"},
              {.alias = "pPeriodoInicial",
               .caption = "Período Inicial",
               .dicionario = "DICDATAMESANO",
               .habilitado = false},
              {.alias = "pPeriodoFinal",
               .caption = "Período Final",
               .dicionario = "DICDATAMESANO",
               .habilitado = false},
              {.alias = "pContaCtb", .caption = "Conta", .dicionario = "CONTACTB", .habilitado = false},
              {.alias = "pIntervaloDias",
               .caption = "Intervalo da Unificação (dias)",
               .hint = "Informe quantos dias de lançamentos cada transação da unificação atualiza",
               .tipo = TipoItemParam::Inteiro,
               .padrao = "10",
               .habilitado = false},
              {.alias = "pUnificarEmLotes",
               .caption = "Unificar em Lotes",
               .hint = "Informe se a unificação atualiza os lançamentos em lotes de chaves",
               .dicionario = "DICSIMNAO",
               .padrao = "0",
               .habilitado = false},
              {.alias = "pTamanhoLote",
               .caption = "Lançamentos por Lote",
               .tipo = TipoItemParam::Inteiro,
               .padrao = "30",
               .habilitado = false}},
    .menus = {{.categoria = "40 Utilitários\\100 Plano de Contas",
               .caption = "Limpar Contas Clientes/Fornecedores Inativas",
               .ordem = 100}},
};

constexpr const char* kItensUnificacaoLCP[] = {"pPeriodoInicial", "pPeriodoFinal",    "pContaCtb",
                                               "pIntervaloDias",  "pUnificarEmLotes", "pTamanhoLote"};
// Only these become required. The interval and batch size may stay blank, because the run replaces
// a value of zero or less with 10 days and 30 entries.
constexpr const char* kItensObrigatoriosLCP[] = {"pPeriodoInicial", "pPeriodoFinal", "pContaCtb"};

std::string TabelaLCP(bool excluidos) {
    return excluidos ? "LCTOCTBEXCLUIDO" : "LCTOCTB";
}

// The company's accounts that another table still names (opening balances, budgets, configurations, bank
// accounts, scheduled entries...): a deletion would leave them pointing nowhere. Entries are the candidate
// query's own test; a person's reservation names an account that may be created again; an account's
// complementary description is its own and is deleted with it (LimparContas). The stored balances are not
// read: they are built from the entries and the opening balances alone, so an account without either has no
// total of its own (a month the unification moved still shows its old rows until its next reader regroups
// it, which would keep the accounts it emptied).
std::set<std::int64_t> ContasUsadasForaDosLancamentosLCP(fw::Conexao& con, int empresa) {
    // Gathers the account numbers found in the account columns of each descriptor's table. The
    // result is a set because one account may be named by several tables, and the caller only asks
    // whether it is there.
    SumariosTrocaPlano sumarios(con, empresa);
    std::set<std::int64_t> r;
    const auto& descritores = DescritoresTrocaPlano();
    // The index runs over the full descriptor list because PegarSumario takes that same position;
    // looping over a filtered copy would read the wrong table's accounts.
    for (std::size_t i = kPrimeiroDescritorConversao; i < descritores.size(); ++i) {
        const auto& d = descritores[i];
        const auto t = TabelaDescritor(d);
        if (t == "LCTOCTB" || t == "LCTOCTBEXCLUIDO" || t == "PESSOACONTACTB" || !DescritorPresente(d))
            continue;
        for (std::size_t c = 0; c < d.Campos.size(); ++c) {
            const auto& contas = sumarios.PegarSumario(i, c);
            r.insert(contas.begin(), contas.end());
        }
    }
    // Adds accounts named by tables that have no descriptor. PLANOESPECDESCR is passed as the
    // exception: if it counted as a use, an account with a description could not be deleted.
    r.merge(ContasUsadasForaDosDescritoresTP(con, empresa, {"PLANOESPECDESCR"}));
    return r;
}

// The company's accounts with a complementary description: only their deletions delete one first.
std::set<std::int64_t> ContasComDescricaoLCP(fw::Conexao& con, int empresa) {
    std::set<std::int64_t> r;
    const auto rs = fw::ExecutarSQL(con, "SELECT CONTACTB FROM PLANOESPECDESCR WHERE CODIGOEMPRESA = :e",
                                    {Variant(empresa)});
    for (const auto& l : rs->Linhas())
        r.insert(l[0].AsInt64());
    return r;
}

} // namespace

TVornDPLimparContaCtbPessoa::TVornDPLimparContaCtbPessoa(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPLimparContaCtbPessoa) {
    // Runs on a change of any parameter, so the others are turned away at once. Enabled and
    // required are switched together, otherwise a disabled field could still be demanded from the
    // user.
    npqPowerParam().SetOnParamChange([this](fw::TnpqParamItem& item) {
        if (!fw::MesmoTexto(item.Alias(), "pUnificarContasPessoaFisica")) return;
        const bool unificar = UnificarContas();
        for (const char* alias : kItensUnificacaoLCP)
            Param(alias).SetHabilitado(unificar);
        for (const char* alias : kItensObrigatoriosLCP)
            Param(alias).SetRequerido(unificar);
    });
}

// Reads the form's current value, which is what the change handler needs. The run works from
// FUnitficarConta instead, taken once at its start.
bool TVornDPLimparContaCtbPessoa::UnificarContas() {
    return fw::InteiroOuZero(Param("pUnificarContasPessoaFisica").GetAsString()) != 0;
}

// A substring search over the ticked values: with "1;2" both "1" and "2" are found. It holds while
// the options are single digits; a value such as 12 would answer for both.
bool TVornDPLimparContaCtbPessoa::VerificarOpcao(std::string_view opcao) {
    return fw::MaiusculaBR(Param("pTipoPessoa").GetAsString()).find(fw::MaiusculaBR(opcao)) !=
           std::string::npos;
}

// The text opens with AND because it is appended to the ON clause that joins PESSOA under the
// alias PE. Choice 1 keeps natural persons, 2 legal entities and 3 both; another value adds no
// restriction.
std::string TVornDPLimparContaCtbPessoa::FiltroTipoInscricao() const {
    switch (FUnitficarConta) {
    case 1:
        return " AND PE.TIPOINSCR = 1 ";
    case 2:
        return " AND PE.TIPOINSCR = 2 ";
    case 3:
        return " AND PE.TIPOINSCR IN (1, 2) ";
    default:
        return {};
    }
}

void TVornDPLimparContaCtbPessoa::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    // Taken before the question and the unification, so the elapsed time reported at the end
    // covers both.
    const auto inicio = std::chrono::steady_clock::now();
    FUnitficarConta = fw::InteiroOuZero(Param("pUnificarContasPessoaFisica").GetAsString());
    janelas_ = 0;
    // The answer is the position of the button, so 0 is "Sim"; another answer leaves before a
    // company is taken or a row changed.
    if (fw::nMessageDlg("Deseja realmente continuar com o processamento de limpeza das contas?",
                        fw::TipoDialogo::Confirmacao, {"Sim", "Não"}, "LimparContaCtbPessoaConfirma") != 0)
        return;
    const auto empresas = EmpresasUtilPlano(GetSessao(), Param("pCodigoEmpresa").GetAsString());
    if (empresas.empty()) {
        MsgTree(1, "Nenhuma empresa selecionada para processamento");
        return;
    }
    // All companies are taken before the first one is changed, so a problem in taking a later one
    // does not come after entries of an earlier one were already moved.
    for (const auto& e : empresas)
        TomarEmpresaDaExecucao(e.codigo);
    // A company whose unification is refused for lack of configuration still goes through the
    // cleaning below.
    if (FUnitficarConta != 0)
        for (const auto& e : empresas)
            UnificarContasPessoa(e);
    auto& con = GetSessao().GetConexao();
    // Opened only after the unification, whose windows commit by themselves. An exception in the
    // deletions therefore undoes the deletions of every company but leaves the moved entries where
    // they are.
    fw::Transacao tr(con);
    auto& progresso = Progresso();
    progresso.Iniciar(static_cast<std::int64_t>(empresas.size()), "Limpando contas...");
    for (const auto& e : empresas) {
        progresso.Avancar();
        progresso.Texto(fmt::format("Empresa: {}", e.Texto()));
        const int no = MsgTree(5, e.Texto());
        // Fills FClassifCli and FClassifFor, which LimparContas reads, so the two calls must keep
        // this order. A company without the configuration is skipped and the next one goes on.
        if (!ValidarCfgPlano(e.codigo, no)) continue;
        const auto n = LimparContas(e.codigo, no);
        // A result of -1 means no candidate was found and LimparContas has already said so; 0
        // means there were candidates but each was kept.
        if (n > 0)
            MsgTree(5, fmt::format("Excluídas {} contas", n), no);
        else if (n == 0)
            MsgTree(5, "Nenhuma conta excluída", no);
    }
    const auto segundos =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - inicio).count();
    // For example, 3725 seconds give 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5, shown as
    // 01:02:05.
    MsgTree(4, fmt::format("Tempo decorrido: {:02}:{:02}:{:02}", segundos / 3600, segundos / 60 % 60,
                           segundos % 60));
    MsgTree(1, "Operação concluída!");
    tr.Confirmar();
}

bool TVornDPLimparContaCtbPessoa::ValidarCfgPlano(int empresa, int no) {
    // Cleared first so that a refusal does not leave the previous company's classifications in
    // place.
    FClassifCli.clear();
    FClassifFor.clear();
    const fw::TnDMSQLDataSet sql(GetSessao().GetConexao());
    const auto v = sql.PegarValoresCampo("CFGPLANOESPEC", "CLASSIFCLIENTE, CLASSIFFORNEC",
                                         "CODIGOEMPRESA = :p", {Variant(empresa)});
    if (v.empty()) {
        MsgTree(0, "É necessário configurar a classificação para as contas de clientes e fornecedores", no);
        return false;
    }
    // A missing classification is refused only for the kind the user ticked; for the other it
    // becomes an empty string, which LimparContas does not use.
    if (VerificarOpcao("1") && v[0].IsNull()) {
        MsgTree(0, "É necessário configurar a classificação para as contas de clientes", no);
        return false;
    }
    FClassifCli = v[0].IsNull() ? std::string() : v[0].AsString();
    if (VerificarOpcao("2") && v[1].IsNull()) {
        MsgTree(0, "É necessário configurar a classificação para as contas de fornecedores", no);
        return false;
    }
    FClassifFor = v[1].IsNull() ? std::string() : v[1].AsString();
    return true;
}

// Returns the number of accounts deleted, or -1 when the company has no candidate. It works inside
// the caller's transaction and does not commit by itself.
std::int64_t TVornDPLimparContaCtbPessoa::LimparContas(int empresa, int no) {
    auto& con = GetSessao().GetConexao();
    fw::Valores valores{Variant(empresa)};
    std::string sql = "SELECT P.CONTACTB FROM PLANOESPEC P WHERE P.CODIGOEMPRESA = :pCodigoEmpresa";
    const bool cli = VerificarOpcao("1");
    const bool forn = VerificarOpcao("2");
    // The values are bound by position, so each one is added in the order its marker appears in
    // the text, after the company. The single-kind branch relies on at least one kind being
    // ticked, as pTipoPessoa is required.
    if (cli && forn) {
        sql += " AND (P.CLASSIFCONTA = :pClassifCli OR P.CLASSIFCONTA = :pClassifFor)";
        valores.emplace_back(FClassifCli);
        valores.emplace_back(FClassifFor);
    } else {
        sql += " AND P.CLASSIFCONTA = :pClassif";
        valores.emplace_back(cli ? FClassifCli : FClassifFor);
    }
    // An account stays if it stands on either side of an entry, current or deleted. Deleted
    // entries count too, because their log still names the account.
    sql += " AND NOT EXISTS (SELECT 1 FROM LCTOCTB L WHERE L.CODIGOEMPRESA = P.CODIGOEMPRESA AND "
           "L.CONTACTBDEB = "
           "P.CONTACTB) AND NOT EXISTS (SELECT 1 FROM LCTOCTB L WHERE L.CODIGOEMPRESA = P.CODIGOEMPRESA AND "
           "L.CONTACTBCRED = P.CONTACTB) AND NOT EXISTS (SELECT 1 FROM LCTOCTBEXCLUIDO X WHERE "
           "X.CODIGOEMPRESA = "
           "P.CODIGOEMPRESA AND X.CONTACTBDEB = P.CONTACTB) AND NOT EXISTS (SELECT 1 FROM LCTOCTBEXCLUIDO X "
           "WHERE X.CODIGOEMPRESA = P.CODIGOEMPRESA AND X.CONTACTBCRED = P.CONTACTB) ORDER BY P.CONTACTB";
    const auto rs = fw::ExecutarSQL(con, sql, valores);
    if (rs->IsEmpty()) {
        MsgTree(1, "Nenhuma conta encontrada no plano da empresa", no);
        return -1;
    }
    auto& progresso = Progresso();
    progresso.Iniciar(static_cast<std::int64_t>(rs->RecordCount()), "Excluindo Contas...");
    // Both sets are read once per company, before the loop, so each candidate costs a lookup in
    // memory and not a query on every related table.
    const auto usadas = ContasUsadasForaDosLancamentosLCP(con, empresa);
    const auto descritas = ContasComDescricaoLCP(con, empresa);
    auto delDescr = con.Preparar(
        "DELETE FROM PLANOESPECDESCR WHERE CODIGOEMPRESA = :pCodigoEmpresa AND CONTACTB = :pContaCtb");
    auto del = con.Preparar(
        "DELETE FROM PLANOESPEC WHERE CODIGOEMPRESA = :pCodigoEmpresa AND CONTACTB = :pContaCtb");
    std::int64_t count = 0;
    std::string mantidas;
    for (const auto& l : rs->Linhas()) {
        progresso.Avancar();
        // Accounts known to be in use are set aside without trying the deletion, and are listed
        // together in one message at the end.
        if (usadas.count(l[0].AsInt64())) {
            mantidas += (mantidas.empty() ? "" : ", ") + l[0].AsString();
            continue;
        }
        try {
            // One savepoint per account: if the database refuses the account after its description
            // was deleted, the description comes back and the accounts already deleted stay
            // deleted.
            fw::Savepoint sp(con);
            // The description goes first, as it belongs to the account; accounts without one are
            // spared the extra statement.
            if (descritas.count(l[0].AsInt64())) {
                delDescr->BindTodos({Variant(empresa), l[0]});
                delDescr->Executar();
            }
            del->BindTodos({Variant(empresa), l[0]});
            count += del->Executar();
            sp.Confirmar();
        } catch (const fw::EBancoDados&) {
            // A refusal by the database is taken as one more use of the account. Only database
            // errors are handled this way; another exception leaves the method and ends the run
            // before its commit.
            mantidas += (mantidas.empty() ? "" : ", ") + l[0].AsString();
        }
    }
    if (!mantidas.empty())
        MsgTree(1, "Contas mantidas por estarem relacionadas a outras tabelas: " + mantidas, no);
    return count;
}

void TVornDPLimparContaCtbPessoa::UnificarContasPessoa(const EmpresaUtilPlano& empresa) {
    auto& con = GetSessao().GetConexao();
    const fw::TnDMSQLDataSet sql(con);
    const int no = MsgTree(4, "Unificação de contas: " + empresa.Texto());
    const auto grupo = sql.PegarValorCampo("CFGPLANOESPEC", "CODIGOGRUPESSOA", "CODIGOEMPRESA = :p",
                                           {Variant(empresa.codigo)});
    // Without a person group there is no way to tell which accounts belong to clients, so nothing
    // is moved.
    if (grupo.IsNull()) {
        MsgTree(0, "O grupo de pessoa não está configurado nesta empresa!", no);
        return;
    }
    contaUnificar_ = Param("pContaCtb").GetAsInt64();
    // The target is checked in each company, since one account number is given for all and a chart
    // may lack it or hold it as a non-analytical account.
    if (!sql.PegarTemRegistro("PLANOESPEC", "CONTACTB",
                              "CODIGOEMPRESA = :e AND CONTACTB = :c AND TIPOCONTA = 2",
                              {Variant(empresa.codigo), Variant(contaUnificar_)})) {
        MsgTree(0, fmt::format("Conta {} não é uma conta analítica do plano desta empresa.", contaUnificar_),
                no);
        return;
    }
    // ChecarUnificacao and the update methods read these members, so they must be set before the
    // first of those calls.
    empresaUnificar_ = empresa.codigo;
    grupoUnificar_ = grupo.AsInt();
    int n = Param("pIntervaloDias").GetAsInteger();
    if (n <= 0) n = 10;
    // Both ends are widened to whole months: a period typed inside March is treated from the first
    // to the last day of March.
    auto mes = Param("pPeriodoInicial").GetAsDate().PrimeiroDiaMes();
    const auto fim = Param("pPeriodoFinal").GetAsDate().PrimeiroDiaMes();
    // With the end before the start there is nothing to check, the loop below does not run and the
    // closing message reports 0 intervals.
    if (fim >= mes) ChecarUnificacao(mes, fim.UltimoDiaMes());
    auto& progresso = Progresso();
    progresso.Iniciar(
        std::max(0, fw::MesesEntre(mes, fim)),
        fmt::format("Atualizando contas de débito e crédito dos lançamentos de {:02}/{} a {:02}/{}",
                    mes.Mes(), mes.Ano(), fim.Mes(), fim.Ano()));
    int janelasEmpresa = 0;
    while (fim >= mes) {
        auto de = mes;
        auto ate = de.AddDias(n);
        // Walks one month in windows. The loop ends when the next start falls in another month,
        // and the outer loop then begins again from the first day of that following month.
        while (de.Mes() == mes.Mes() && de.Ano() == mes.Ano()) {
            progresso.Texto(fmt::format("Atualizando de {} a {}", de.ToString(), ate.ToString()));
            // Each side and each table is a separate update, so an entry with client accounts on
            // both sides is completed in two steps.
            UnificarPeriodo("DEB", de, ate, false);
            UnificarPeriodo("CRED", de, ate, false);
            UnificarPeriodo("DEB", de, ate, true);
            UnificarPeriodo("CRED", de, ate, true);
            ++janelasEmpresa;
            de = ate.AddDias(1);
            ate = de.AddDias(n);
            // From the second window on, an end that passes the month is pulled back to its last
            // day. With n = 10, January gives 1 to 11, 12 to 22 and 23 to 31; the next start is 1
            // February, which ends the loop.
            if (ate.Mes() != mes.Mes() || ate.Ano() != mes.Ano()) ate = mes.UltimoDiaMes();
            // Asked between windows, when no update transaction is open, so a cancel keeps the
            // windows already written.
            VerificarCancelamento();
        }
        mes = mes.IncMonth(1);
        progresso.Avancar();
    }
    janelas_ += janelasEmpresa;
    MsgTree(
        5,
        fmt::format("Lançamentos unificados na conta {} em {} intervalo(s).", contaUnificar_, janelasEmpresa),
        no);
}

// Each call is its own transaction, four per window, which keeps them short. In batch mode all
// batches of the call share it: the batch size limits one statement, not the commit.
void TVornDPLimparContaCtbPessoa::UnificarPeriodo(const std::string& lado, fw::Data de, fw::Data ate,
                                                  bool excluidos) {
    fw::Transacao tr(GetSessao().GetConexao());
    if (Param("pUnificarEmLotes").GetAsBool())
        AtualizarContaLancamentosEmLotes(lado, de, ate, excluidos);
    else
        AtualizarContaLancamentos(lado, de, ate, excluidos);
    tr.Confirmar();
}

// Whether the side's account is a client account of the group's persons of the chosen kind.
std::string TVornDPLimparContaCtbPessoa::ContaDoGrupo(const std::string& tabela,
                                                      const std::string& coluna) const {
    // PLANOESPEC ties the account to the company and GRUPESSOACONTACTB to a person of the group
    // through CONTACTBCLI. The test is an EXISTS, so an account shared by several persons does not
    // repeat the entry. The caller must supply pGrupo and pEmpresa.
    return fmt::format("EXISTS (SELECT 1 FROM PLANOESPEC P JOIN GRUPESSOACONTACTB GR ON P.CONTACTB = "
                       "GR.CONTACTBCLI AND GR.CODIGOGRUPESSOA = :pGrupo JOIN PESSOA PE ON GR.CODIGOPESSOA = "
                       "PE.CODIGOPESSOA {2} WHERE P.CODIGOEMPRESA = :pEmpresa AND P.CONTACTB = {0}.{1})",
                       tabela, coluna, FiltroTipoInscricao());
}

// The side's accounts of the group's clients within the window, the unified account excepted.
std::string TVornDPLimparContaCtbPessoa::CondicaoUnificar(const std::string& tabela,
                                                          const std::string& coluna) const {
    // Leaving out the unified account avoids rewriting lines already moved, so a run repeated
    // after a cancel only picks up what is left.
    return fmt::format("{0}.{1} <> :pConta AND {0}.DATALCTOCTB BETWEEN :pDe AND :pAte AND {2}", tabela,
                       coluna, ContaDoGrupo(tabela, coluna));
}

// The entries of the whole period pass the rules with both sides as the run leaves them, before the first
// window writes: a refusal leaves every window as it was.
void TVornDPLimparContaCtbPessoa::ChecarUnificacao(fw::Data de, fw::Data ate) {
    // The test is built once per side and used twice: to choose the entries and, in the CASE, to
    // give the account each side will have. The CASE needs no exception for the unified account,
    // which would only be replaced by itself.
    const auto deb = ContaDoGrupo("LCTOCTB", "CONTACTBDEB");
    const auto cred = ContaDoGrupo("LCTOCTB", "CONTACTBCRED");
    TnEscritorLctoCtb(GetSessao())
        .Checar(
            OperacaoLctoCtb::Conta,
            {.empresa = empresaUnificar_,
             .condicao =
                 fmt::format("LCTOCTB.DATALCTOCTB BETWEEN :pDe AND :pAte AND ((LCTOCTB.CONTACTBDEB <> "
                             ":pConta AND {}) OR (LCTOCTB.CONTACTBCRED <> :pConta AND {}))",
                             deb, cred),
             .valores = {{"pDe", Variant(de)},
                         {"pAte", Variant(ate)},
                         {"pConta", Variant(contaUnificar_)},
                         {"pEmpresa", Variant(empresaUnificar_)},
                         {"pGrupo", Variant(grupoUnificar_)}}},
            {{"CONTACTBDEB", fmt::format("CASE WHEN {} THEN :pConta ELSE LCTOCTB.CONTACTBDEB END", deb)},
             {"CONTACTBCRED", fmt::format("CASE WHEN {} THEN :pConta ELSE LCTOCTB.CONTACTBCRED END", cred)}});
}

// Two accounts made one change the figures of every period they hold: the entries pass every rule of an
// account change (the entry writer's); the deleted-entry log follows as it is.
void TVornDPLimparContaCtbPessoa::UnificarLinhas(const std::string& lado, bool excluidos,
                                                 const std::string& condicao,
                                                 std::vector<std::pair<std::string, Variant>> valores) {
    const auto t = TabelaLCP(excluidos);
    const auto c = "CONTACTB" + lado;
    // Added for both routes and both modes, even where the condition does not name them; the
    // deleted-entry route below therefore binds by name and not by position.
    valores.insert(valores.end(), {{"pConta", Variant(contaUnificar_)},
                                   {"pEmpresa", Variant(empresaUnificar_)},
                                   {"pGrupo", Variant(grupoUnificar_)}});
    // The company is handed over apart from the condition here, while the direct update of the
    // deleted entries has to write it into its own WHERE.
    if (!excluidos) {
        TnEscritorLctoCtb(GetSessao())
            .Alterar(OperacaoLctoCtb::Conta,
                     {.empresa = empresaUnificar_, .condicao = condicao, .valores = valores},
                     {{c, ":pConta"}});
        return;
    }
    auto cmd = GetSessao().GetConexao().Preparar(
        fmt::format("UPDATE {} SET {} = :pConta WHERE CODIGOEMPRESA = :pEmpresa AND {}", t, c, condicao));
    // Goes by the names the statement really has. In batch mode, for instance, the condition is
    // only a list of keys, so pGrupo is supplied but not bound. A name without a value stops the
    // run instead of executing with a parameter unset.
    for (const auto& nome : cmd->NomesParametros()) {
        const auto it = std::find_if(valores.begin(), valores.end(),
                                     [&nome](const auto& v) { return fw::MesmoTexto(v.first, nome); });
        if (it == valores.end()) throw fw::ENError("Falta o valor do parâmetro " + nome + " da unificação.");
        cmd->Bind(nome, it->second);
    }
    cmd->Executar();
}

void TVornDPLimparContaCtbPessoa::AtualizarContaLancamentos(const std::string& lado, fw::Data de,
                                                            fw::Data ate, bool excluidos) {
    // Choice and update happen in one statement, the condition carrying the window and the group
    // test.
    UnificarLinhas(lado, excluidos, CondicaoUnificar(TabelaLCP(excluidos), "CONTACTB" + lado),
                   {{"pDe", Variant(de)}, {"pAte", Variant(ate)}});
}

void TVornDPLimparContaCtbPessoa::AtualizarContaLancamentosEmLotes(const std::string& lado, fw::Data de,
                                                                   fw::Data ate, bool excluidos) {
    auto& con = GetSessao().GetConexao();
    const auto t = TabelaLCP(excluidos);
    const auto c = "CONTACTB" + lado;
    // The two tables have different key columns, and the key is what each batch is selected by.
    const auto chave = excluidos ? std::string("IDLCTOCTBEXCL") : std::string("CHAVELCTOCTB");
    // Applies the same test as CondicaoUnificar, with the table under the alias L and the company
    // included. The values follow the order in which the parameters first appear: company,
    // account, dates, group.
    const auto rs = fw::ExecutarSQL(
        con,
        fmt::format(
            "SELECT L.{3} FROM {0} L WHERE L.CODIGOEMPRESA = :pEmpresa AND L.{1} <> :pConta AND "
            "L.DATALCTOCTB BETWEEN :pDe AND :pAte AND EXISTS (SELECT 1 FROM PLANOESPEC P JOIN "
            "GRUPESSOACONTACTB GR ON P.CONTACTB = GR.CONTACTBCLI AND GR.CODIGOGRUPESSOA = :pGrupo JOIN "
            "PESSOA PE ON GR.CODIGOPESSOA = PE.CODIGOPESSOA {2} WHERE P.CODIGOEMPRESA = :pEmpresa AND "
            "P.CONTACTB = L.{1}) ORDER BY L.DATALCTOCTB, L.{3}",
            t, c, FiltroTipoInscricao(), chave),
        {Variant(empresaUnificar_), Variant(contaUnificar_), Variant(de), Variant(ate),
         Variant(grupoUnificar_)});
    int lote = Param("pTamanhoLote").GetAsInteger();
    if (lote <= 0) lote = 30;
    std::vector<Variant> chaves;
    // Writes the pending keys and empties the list for the next batch. The early return covers a
    // window without entries and a total that is an exact multiple of the batch size.
    const auto gravar = [&] {
        if (chaves.empty()) return;
        std::string texto;
        for (const auto& k : chaves)
            texto += k.AsString() + ";";
        std::vector<Variant> posicoes;
        // The keys are joined as "10;11;12;" and turned into a condition with bound values, which
        // posicoes receives in order.
        const auto filtro = fw::FiltroIntervaloVinculado(t + "." + chave, texto, posicoes);
        std::vector<std::pair<std::string, Variant>> valores;
        // Named pFiltro0, pFiltro1 and so on, in the order of posicoes, because UnificarLinhas
        // looks values up by name.
        for (std::size_t i = 0; i < posicoes.size(); ++i)
            valores.emplace_back("pFiltro" + std::to_string(i), posicoes[i]);
        // The keys the window's query chose name the lines on their own.
        UnificarLinhas(lado, excluidos, "1 = 1" + filtro, std::move(valores));
        chaves.clear();
    };
    for (const auto& l : rs->Linhas()) {
        chaves.push_back(l[0]);
        if (static_cast<int>(chaves.size()) >= lote) gravar();
    }
    // Writes the remainder: with 70 keys and batches of 30, the loop writes 30 and 30 and this
    // call the last 10.
    gravar();
}

static const fw::RegistrarClasse<TVornDPLimparContaCtbPessoa> regDPLimparContaCtbPessoa{
    "TVornDPLimparContaCtbPessoa", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPLimparContaCtbPessoa, "TVornDPLimparContaCtbPessoa")};

} // namespace vorn
