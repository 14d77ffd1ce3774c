/*
 * Brings a company's chart of accounts into line with its standard chart, mostly by set-based SQL
 * over two temporary tables. The constructor reads the standard's account range and fills
 * TMPATUEMPANCESTRAL once; each AtualizarContas call refills TMPATUEMPCONTA with the accounts that
 * company takes, and its later steps work from that list. AtualizarConfiguracao has to run first
 * for the same company, since it leaves in proprios_ the statement kinds whose columns must not be
 * copied. AtualizarDefinicoes comes last, because it inserts definitions just for accounts already
 * in PLANOESPEC. The work tables have fixed names, so objects for different standards cannot share
 * a connection at once.
 */
#include "core/standard_chart/VornAtualizarContasEmpresa_U.h"

#include "core/standard_chart/MensagensAtualizarEmpresa.h"
#include "framework/accounting/Classificacao.h"
#include "framework/accounting/ContaPlanoContas.h"
#include "framework/accounting/VornGerarPlanoEspecPlanoAnterior_U.h"
#include "framework/base/Texto.h"
#include "framework/db/Comando.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/Esquema.h"
#include "framework/db/InsercaoEmBlocos.h"
#include "framework/db/RowSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <map>
#include <string_view>

namespace vorn {
namespace {

using fw::Variant;

// The statement kinds: the configuration's plan column is "CODIGO" + kind, the account's pair "CODIGO" +
// kind and "CONTA" + kind.
constexpr const char* kDemonstrativosAtualizarContas[] = {"DRE",  "DRA",  "DOAR", "DVA",
                                                          "DFCD", "DFCI", "DLPA"};

// Per standard account (of every standard chart in turn), each ancestor classification with the synthetic
// standard accounts that hold it (none: a row with a null holder).
constexpr const char* kSqlCriarAncestrais =
    "CREATE TEMPORARY TABLE IF NOT EXISTS TMPATUEMPANCESTRAL (CONTACTB BIGINT NOT NULL, CLASSIFANCESTRAL "
    "VARCHAR(30) NOT NULL, CONTAANCESTRAL BIGINT)";
// Matches the two lookups of kSqlMarcarOrfas: the ancestors of an account by CONTACTB, then the
// holders of one ancestor by both columns.
constexpr const char* kSqlIndiceAncestrais =
    "CREATE INDEX IF NOT EXISTS IX_TMPATUEMPANCESTRAL ON TMPATUEMPANCESTRAL (CONTACTB, CLASSIFANCESTRAL)";
// The standard accounts the current company takes: SITUACAO 0 existing, 1 new, 2 new without ancestors
// (removed once they are deactivated, so the table then holds exactly the accounts taken). SQLite keys it by
// the rowid: one b-tree, which its IN (SELECT CONTACTB ...) reads as it stands.
constexpr const char* kSqlCriarContas =
    "CREATE TEMPORARY TABLE IF NOT EXISTS TMPATUEMPCONTA (CONTACTB {} NOT NULL PRIMARY KEY, SITUACAO "
    "SMALLINT NOT NULL, RECLASSIFICADA SMALLINT NOT NULL)";

// RECLASSIFICADA: an existing account whose classification changes, read for its history.
constexpr const char* kSqlSelecionarContas =
    "INSERT INTO TMPATUEMPCONTA (CONTACTB, SITUACAO, RECLASSIFICADA) SELECT PP.CONTACTB, CASE WHEN "
    "PE.CONTACTB IS NULL THEN 1 ELSE 0 END, CASE WHEN PE.CONTACTB IS NOT NULL AND PE.CLASSIFCONTA IS "
    "DISTINCT FROM PP.CLASSIFCONTA THEN 1 ELSE 0 END FROM PLANOPADRAO PP LEFT JOIN PLANOESPEC PE ON "
    "PE.CODIGOEMPRESA = :pEmpresa AND PE.CONTACTB "
    "= "
    "PP.CONTACTB WHERE PP.CODIGOPADRAO = :pPadrao AND NOT EXISTS (SELECT 1 FROM CONTAEXCLUIDA CE WHERE "
    "CE.CODIGOEMPRESA = :pEmpresa AND CE.CODIGOPADRAO = PP.CODIGOPADRAO AND CE.CONTACTB = PP.CONTACTB) AND "
    "NOT "
    "(PE.CONTACTB IS NULL AND COALESCE(PP.TIPOCONTA, 0) = 1 AND EXISTS (SELECT 1 FROM PLANOESPEC PT WHERE "
    "PT.CODIGOEMPRESA = :pEmpresa AND PT.CONTACTB > :pContaFinal AND PT.TIPOCONTA = 1 AND PT.CLASSIFCONTA = "
    "PP.CLASSIFCONTA))";

// A new account misses an ancestor when no holder of that ancestor is left for the company. When every
// ancestor of the standard has a holder, only a holder the company deactivated can miss: without such rows
// the statement ends at its first, uncorrelated test.
constexpr const char* kSqlMarcarOrfas =
    "UPDATE TMPATUEMPCONTA SET SITUACAO = 2 WHERE {}SITUACAO = 1 AND EXISTS (SELECT 1 FROM "
    "TMPATUEMPANCESTRAL A WHERE A.CONTACTB = TMPATUEMPCONTA.CONTACTB AND NOT EXISTS (SELECT 1 FROM "
    "TMPATUEMPANCESTRAL H WHERE "
    "H.CONTACTB = A.CONTACTB AND H.CLASSIFANCESTRAL = A.CLASSIFANCESTRAL AND H.CONTAANCESTRAL IS NOT NULL "
    "AND "
    "NOT EXISTS (SELECT 1 FROM CONTAEXCLUIDA X WHERE X.CODIGOEMPRESA = :pEmpresa AND X.CODIGOPADRAO = "
    ":pPadrao AND X.CONTACTB = H.CONTAANCESTRAL)))";

// Optional first condition of kSqlMarcarOrfas. It has to end in AND, because it is pasted directly
// before SITUACAO = 1, and it names :pEmpresa before :pPadrao as the rest of the statement does,
// so the same values fit with or without it.
constexpr const char* kSqlCompanhiaDesativou =
    "EXISTS (SELECT 1 FROM CONTAEXCLUIDA G WHERE G.CODIGOEMPRESA = :pEmpresa AND G.CODIGOPADRAO = :pPadrao) "
    "AND ";

constexpr const char* kSqlListarOrfas =
    "SELECT PP.CONTACTB, PP.CLASSIFCONTA, PP.DESCRCONTA FROM TMPATUEMPCONTA T JOIN PLANOPADRAO PP ON "
    "PP.CODIGOPADRAO = :pPadrao AND PP.CONTACTB = T.CONTACTB WHERE T.SITUACAO = 2 ORDER BY PP.CONTACTB";
// Cannot meet a row that is already there: kSqlSelecionarContas left out the accounts this company
// had in CONTAEXCLUIDA for this standard. The casts give a type to parameters that stand alone in
// a select list, where no column supplies one.
constexpr const char* kSqlDesativarOrfas =
    "INSERT INTO CONTAEXCLUIDA (CODIGOEMPRESA, CODIGOPADRAO, CONTACTB) SELECT CAST(:pEmpresa AS INTEGER), "
    "CAST(:pPadrao AS INTEGER), T.CONTACTB FROM TMPATUEMPCONTA T WHERE T.SITUACAO = 2";
constexpr const char* kSqlRetirarOrfas = "DELETE FROM TMPATUEMPCONTA WHERE SITUACAO = 2";

// Existing accounts whose classification changes, as the company holds them now.
constexpr const char* kSqlReclassificadas =
    "SELECT PE.CONTACTB, PE.CLASSIFCONTA, PE.DESCRCONTA, PE.NATURSALDO FROM TMPATUEMPCONTA T JOIN PLANOESPEC "
    "PE ON PE.CODIGOEMPRESA = :pEmpresa AND PE.CONTACTB = T.CONTACTB WHERE T.RECLASSIFICADA = 1";

// A set difference, not an anti join: PostgreSQL, with the statistics of a chart filled moments before,
// may take the standard's accounts for a handful and rescan them for every company account.
constexpr const char* kSqlAusentes =
    "SELECT PE.CONTACTB FROM PLANOESPEC PE WHERE PE.CODIGOEMPRESA = :pEmpresa AND PE.CONTACTB BETWEEN "
    ":pContaInicial AND :pContaFinal EXCEPT SELECT PP.CONTACTB FROM PLANOPADRAO PP WHERE PP.CODIGOPADRAO = "
    ":pPadrao ORDER BY 1";

// The accounts the company takes (existing and new), as a subquery on T.
constexpr const char* kContasTomadas = "SELECT T.CONTACTB FROM TMPATUEMPCONTA T";

// A statement restricted to the accounts taken: {tomadas} is the subquery, {mais} goes before the restricted
// column. SQLite would drive the statement from the IN list, one index seek per account; with the unary plus
// the list only filters the scan of the company's (or standard's) rows, probing the work table by rowid.
std::string SqlTomadas(fw::Dialeto dialeto, std::string_view modelo, std::string_view subconsulta) {
    // On SQLite "{mais}CONTACTB IN ({tomadas})" becomes "+CONTACTB IN (SELECT T.CONTACTB FROM
    // TMPATUEMPCONTA T)"; on other dialects the plus is left out. The template is known only at
    // run time, hence fmt::runtime, and any literal brace in such a statement would have to be
    // doubled.
    return fmt::format(fmt::runtime(modelo), fmt::arg("mais", dialeto == fw::Dialeto::SQLite ? "+" : ""),
                       fmt::arg("tomadas", subconsulta));
}

// The details copied whole: delete the company's rows of the accounts taken, then copy the standard's.
struct DetalheSubstituido {
    // Names :pEmpresa alone, whereas inserir names :pEmpresa and then :pPadrao. GravarDetalhes
    // binds exactly these values, so a new entry has to use the same names in the same order.
    const char* excluir;
    const char* inserir;
};
const DetalheSubstituido kDetalhesSubstituidos[] = {
    {"DELETE FROM PLANOESPECIDIOMA WHERE CODIGOEMPRESA = :pEmpresa AND {mais}CONTACTB IN ({tomadas})",
     "INSERT INTO PLANOESPECIDIOMA (CODIGOEMPRESA, CODIGOIDIOMA, CONTACTB, DESCRCONTA) SELECT "
     "CAST(:pEmpresa AS INTEGER), S.CODIGOIDIOMA, S.CONTACTB, S.DESCRCONTA FROM PLANOPADRAOIDIOMA S WHERE "
     "S.CODIGOPADRAO = :pPadrao AND {mais}S.CONTACTB IN ({tomadas})"},
    {"DELETE FROM PLANOESPECPLANOREFER WHERE CODIGOEMPRESA = :pEmpresa AND {mais}CONTACTB IN ({tomadas})",
     "INSERT INTO PLANOESPECPLANOREFER (CODIGOEMPRESA, CONTACTB, CODIGOPLANOREFER, CODIGOCONTA) SELECT "
     "CAST(:pEmpresa AS INTEGER), S.CONTACTB, S.CODIGOPLANOREFER, S.CODIGOCONTA FROM PLANOPADRAOPLANOREFER S "
     "WHERE S.CODIGOPADRAO = :pPadrao AND {mais}S.CONTACTB IN ({tomadas})"},
    {"DELETE FROM PLANOGRUPOEMPRELACESPEC WHERE CODIGOEMPRESA = :pEmpresa AND {mais}CONTACTB IN ({tomadas})",
     "INSERT INTO PLANOGRUPOEMPRELACESPEC (CODIGOEMPRESA, CONTACTB, CODIGOPLANOGRUPOEMP, "
     "CODIGOCONTAGRUPOEMP) "
     "SELECT CAST(:pEmpresa AS INTEGER), S.CONTACTBPADRAO, S.CODIGOPLANOGRUPOEMP, S.CODIGOCONTAGRUPOEMP FROM "
     "PLANOGRUPOEMPRELACPADRAO S WHERE S.CODIGOPADRAO = :pPadrao AND {mais}S.CONTACTBPADRAO IN ({tomadas})"},
};

// Sub-accounts the company lacks; its own rows stay.
constexpr const char* kSqlSubContas =
    "INSERT INTO PLANOESPECSUBCONTA (CODIGOEMPRESA, CONTACTB, CODIDENTGRUPO, CONTACTBSUB, NATUREZA) SELECT "
    "CAST(:pEmpresa AS INTEGER), S.CONTACTB, S.CODIDENTGRUPO, S.CONTACTBSUB, S.NATUREZA FROM "
    "PLANOPADRAOSUBCONTA S WHERE S.CODIGOPADRAO = :pPadrao AND {mais}S.CONTACTB IN ({tomadas}) AND NOT "
    "EXISTS (SELECT 1 "
    "FROM PLANOESPECSUBCONTA E WHERE E.CODIGOEMPRESA = :pEmpresa AND E.CONTACTB = S.CONTACTB AND "
    "E.CODIDENTGRUPO = S.CODIDENTGRUPO AND E.CONTACTBSUB = S.CONTACTBSUB)";

// Complete descriptions: a differing text is rewritten, a missing one added when the standard has text.
constexpr const char* kSqlDescrAlterar =
    "UPDATE PLANOESPECDESCR AS D SET DESCRCOMPLCONTA = S.DESCRCOMPLCONTA FROM PLANOPADRAODESCR S WHERE "
    "D.CODIGOEMPRESA = :pEmpresa AND S.CODIGOPADRAO = :pPadrao AND S.CONTACTB = D.CONTACTB AND "
    "{mais}D.CONTACTB IN ({tomadas}) AND COALESCE(D.DESCRCOMPLCONTA, '') <> COALESCE(S.DESCRCOMPLCONTA, '')";
// An empty or null text in the standard does not create a row here, although kSqlDescrAlterar does
// let it blank a text the company already has. A company text whose account has no row in
// PLANOPADRAODESCR is touched by neither statement.
constexpr const char* kSqlDescrInserir =
    "INSERT INTO PLANOESPECDESCR (CODIGOEMPRESA, CONTACTB, DESCRCOMPLCONTA) SELECT CAST(:pEmpresa AS "
    "INTEGER), S.CONTACTB, S.DESCRCOMPLCONTA FROM PLANOPADRAODESCR S WHERE S.CODIGOPADRAO = :pPadrao AND "
    "{mais}S.CONTACTB IN ({tomadas}) AND COALESCE(S.DESCRCOMPLCONTA, '') <> '' AND NOT EXISTS (SELECT 1 FROM "
    "PLANOESPECDESCR D WHERE D.CODIGOEMPRESA = :pEmpresa AND D.CONTACTB = S.CONTACTB)";

// Synthetic accounts taken, with their standard rows (calculation kind and compositions).
constexpr const char* kSinteticasTomadas =
    "SELECT T.CONTACTB FROM TMPATUEMPCONTA T JOIN PLANOPADRAO PP ON PP.CODIGOPADRAO = :pPadrao AND "
    "PP.CONTACTB = T.CONTACTB WHERE PP.TIPOCONTA = 1";

// A company composition stays only while its standard account is calculated and has the same row.
constexpr const char* kSqlCalcExcluir =
    "DELETE FROM CALCPLANOESPEC WHERE CODIGOEMPRESA = :pEmpresa AND {mais}CONTACTB IN ({tomadas}) AND "
    "(EXISTS (SELECT 1 "
    "FROM PLANOPADRAO PP WHERE PP.CODIGOPADRAO = :pPadrao AND PP.CONTACTB = CALCPLANOESPEC.CONTACTB AND "
    "PP.TIPOCONTACALC = 1) OR NOT EXISTS (SELECT 1 FROM CALCPLANOPADRAO S WHERE S.CODIGOPADRAO = :pPadrao "
    "AND "
    "S.CONTACTB = CALCPLANOESPEC.CONTACTB) OR (EXISTS (SELECT 1 FROM PLANOPADRAO PP WHERE PP.CODIGOPADRAO = "
    ":pPadrao AND PP.CONTACTB = CALCPLANOESPEC.CONTACTB AND PP.TIPOCONTACALC = 2) AND NOT EXISTS (SELECT 1 "
    "FROM CALCPLANOPADRAO S WHERE S.CODIGOPADRAO = :pPadrao AND S.CONTACTB = CALCPLANOESPEC.CONTACTB AND "
    "S.CONTACTBCALC = CALCPLANOESPEC.CONTACTBCALC)))";
// Runs on the rows that kSqlCalcExcluir leaves. Example for account 500 with TIPOCONTACALC 2: the
// company has components 510 and 520, the standard 510 and 530. The delete removes 520, this
// update aligns OPERACAO of 510 if it differs, and the insert adds 530.
constexpr const char* kSqlCalcAlterar =
    "UPDATE CALCPLANOESPEC AS C SET OPERACAO = S.OPERACAO FROM CALCPLANOPADRAO S, PLANOPADRAO PP WHERE "
    "C.CODIGOEMPRESA = :pEmpresa AND {mais}C.CONTACTB IN ({tomadas}) AND S.CODIGOPADRAO = :pPadrao AND "
    "S.CONTACTB = "
    "C.CONTACTB AND S.CONTACTBCALC = C.CONTACTBCALC AND PP.CODIGOPADRAO = S.CODIGOPADRAO AND PP.CONTACTB = "
    "S.CONTACTB AND PP.TIPOCONTACALC = 2 AND C.OPERACAO IS DISTINCT FROM S.OPERACAO";
constexpr const char* kSqlCalcInserir =
    "INSERT INTO CALCPLANOESPEC (CODIGOEMPRESA, CONTACTB, CONTACTBCALC, OPERACAO) SELECT CAST(:pEmpresa AS "
    "INTEGER), S.CONTACTB, S.CONTACTBCALC, S.OPERACAO FROM CALCPLANOPADRAO S JOIN PLANOPADRAO PP ON "
    "PP.CODIGOPADRAO = S.CODIGOPADRAO AND PP.CONTACTB = S.CONTACTB WHERE S.CODIGOPADRAO = :pPadrao AND "
    "{mais}S.CONTACTB IN ({tomadas}) AND PP.TIPOCONTACALC = 2 AND NOT EXISTS (SELECT 1 FROM CALCPLANOESPEC C "
    "WHERE "
    "C.CODIGOEMPRESA = :pEmpresa AND C.CONTACTB = S.CONTACTB AND C.CONTACTBCALC = S.CONTACTBCALC)";
// Compositions do not belong to a normal account: the standard loses them too.
constexpr const char* kSqlCalcPadraoExcluir =
    "DELETE FROM CALCPLANOPADRAO WHERE CODIGOPADRAO = :pPadrao AND {mais}CONTACTB IN ({tomadas}) AND EXISTS "
    "(SELECT 1 "
    "FROM "
    "PLANOPADRAO PP WHERE PP.CODIGOPADRAO = :pPadrao AND PP.CONTACTB = CALCPLANOPADRAO.CONTACTB AND "
    "PP.TIPOCONTACALC = 1)";

// Definitions: those of the standard's range go; the standard's come back where their account exists,
// except a closing-profit (1) or closing-loss (2) one the company keeps on an account of its own.
constexpr const char* kSqlDefPadraoTem =
    "SELECT COUNT(*) FROM DEFPLANOPADRAO D WHERE D.CODIGOPADRAO = :pPadrao AND NOT EXISTS (SELECT 1 FROM "
    "CONTAEXCLUIDA CE WHERE CE.CODIGOEMPRESA = :pEmpresa AND CE.CODIGOPADRAO = D.CODIGOPADRAO AND "
    "CE.CONTACTB "
    "= D.CONTACTB)";
// Limited to the standard's range, so definitions on accounts the company created outside it
// survive. kSqlDefInserir relies on that when it looks for a definition the company keeps.
constexpr const char* kSqlDefExcluir =
    "DELETE FROM DEFPLANOESPEC WHERE CODIGOEMPRESA = :pEmpresa AND CONTACTB BETWEEN :pContaInicial AND "
    ":pContaFinal";
// Example with a range ending at 8999: the company holds TIPOCONTA 1 on account 9001. The delete
// leaves that row, so the standard's definition of type 1 is not inserted. A type 3 definition on
// 9001 would not hold back the standard's type 3, because the exception covers types 1 and 2
// alone.
constexpr const char* kSqlDefInserir =
    "INSERT INTO DEFPLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CODIGOHISTCTBDEB, CODIGOHISTCTBCRED) "
    "SELECT CAST(:pEmpresa AS INTEGER), D.CONTACTB, D.TIPOCONTA, D.CODIGOHISTCTBDEB, D.CODIGOHISTCTBCRED "
    "FROM "
    "DEFPLANOPADRAO D WHERE D.CODIGOPADRAO = :pPadrao AND NOT EXISTS (SELECT 1 FROM CONTAEXCLUIDA CE WHERE "
    "CE.CODIGOEMPRESA = :pEmpresa AND CE.CODIGOPADRAO = D.CODIGOPADRAO AND CE.CONTACTB = D.CONTACTB) AND "
    "EXISTS (SELECT 1 FROM PLANOESPEC PE WHERE PE.CODIGOEMPRESA = :pEmpresa AND PE.CONTACTB = D.CONTACTB) "
    "AND "
    "NOT (D.TIPOCONTA IN (1, 2) AND EXISTS (SELECT 1 FROM DEFPLANOESPEC K WHERE K.CODIGOEMPRESA = :pEmpresa "
    "AND K.TIPOCONTA = D.TIPOCONTA))";

// Takes the columns from the declared schema, not from the database, so a column added to a
// table's declaration joins the copy without a change here. Names come back in upper case, which
// the comparisons with literals such as CODIGOEMPRESA depend on. An undeclared table raises an
// error.
std::vector<std::string> NomesColunas(std::string_view tabela) {
    const auto* def = fw::RegistroEsquema::Instancia().Achar(tabela);
    if (def == nullptr) throw fw::ENError(fmt::format("Tabela {} não declarada.", tabela));
    std::vector<std::string> nomes;
    for (const auto& c : def->colunas)
        nomes.push_back(fw::MaiusculaASCII(c.nome));
    return nomes;
}

// The account's stamp (who and when last wrote it): fields declared hidden and read-only, which no user
// sees or types. They follow a changed account but do not make one.
std::set<std::string, std::less<>> CarimboConta() {
    std::set<std::string, std::less<>> carimbo;
    for (const auto& campo : fw::CamposConta(fw::TnTipoPlanoConta::ntpcEspecifico)) {
        if (!campo.definicao) continue;
        // A setting made on the field itself wins over the one in its definition, which is just
        // the fallback. A field without a definition was skipped above, as there would be nothing
        // to fall back on.
        const bool visivel = campo.visible.value_or(campo.definicao->visible);
        const bool somenteLeitura = campo.readOnly.value_or(campo.definicao->readOnly);
        if (!visivel && somenteLeitura) carimbo.insert(fw::MaiusculaASCII(campo.nome));
    }
    return carimbo;
}

std::string JuntarAtualizarContas(const std::vector<std::string>& partes) {
    std::string r;
    for (const auto& p : partes)
        r += (r.empty() ? "" : ", ") + p;
    return r;
}

// Runs the statements of one step; a refusal of the database raises the step's message with its text.
template <class F> void PassoAtualizarContas(std::string_view mensagem, F&& passo) {
    // Just EBancoDados is turned into the step's message; other exceptions pass through unchanged.
    // Statements that ran before the refusal are not undone here.
    try {
        passo();
    } catch (const fw::EBancoDados& e) {
        throw fw::ENError(fmt::format("{}\n{}", mensagem, e.what()));
    }
}

} // namespace

// Prepares what depends on the standard alone, so one object can serve many companies in turn. A
// standard without a row in CFGPLANOPADRAO is refused here, which lets AtualizarConfiguracao read
// that row later without checking for it.
TVornAtualizarContasEmpresa::TVornAtualizarContasEmpresa(fw::Sessao& sessao, int codigoPadrao)
    : con_(sessao.GetConexao()), padrao_(codigoPadrao) {
    const auto cfg =
        con_.ExecuteQuery("SELECT CONTAINICIAL, CONTAFINAL FROM CFGPLANOPADRAO WHERE CODIGOPADRAO = :pPadrao",
                          {Variant(padrao_)});
    if (cfg->RecordCount() == 0) throw fw::ENError(fmt::format("Plano padrão {} não encontrado.", padrao_));
    // A null bound counts as 0. The range decides which company accounts ListarAusentes examines
    // and which definitions are replaced, and accounts above its end count as the company's own in
    // kSqlSelecionarContas.
    contaInicial_ = cfg->Valor(0, 0).IsNull() ? 0 : cfg->Valor(0, 0).AsInt64();
    contaFinal_ = cfg->Valor(0, 1).IsNull() ? 0 : cfg->Valor(0, 1).AsInt64();
    PrepararAncestrais();
}

TVornAtualizarContasEmpresa::~TVornAtualizarContasEmpresa() = default;

// Works out the ancestors in memory and stores them in one go, so that the orphan test for each
// company is a single SQL statement and does not have to split classifications again.
void TVornAtualizarContasEmpresa::PrepararAncestrais() {
    con_.ExecuteDirect(kSqlCriarAncestrais);
    con_.ExecuteDirect(kSqlIndiceAncestrais);
    // SQLite makes a primary key an alias of the rowid only when its type is exactly INTEGER; with
    // BIGINT it would build a separate index. Other databases need BIGINT to hold the account
    // numbers.
    con_.ExecuteDirect(
        fmt::format(kSqlCriarContas, con_.GetDialeto() == fw::Dialeto::SQLite ? "INTEGER" : "BIGINT"));
    // The table lives as long as the connection, so rows of a standard handled earlier could still
    // be in it and would be taken for ancestors of this one.
    fw::EsvaziarTemporaria(con_, "TMPATUEMPANCESTRAL");
    const auto contas = con_.ExecuteQuery(
        "SELECT CONTACTB, CLASSIFCONTA, TIPOCONTA FROM PLANOPADRAO WHERE CODIGOPADRAO = :pPadrao",
        {Variant(padrao_)});
    // Classification to the synthetic accounts (TIPOCONTA 1) that hold it. The value is a list
    // because nothing here assumes that a classification is unique within the standard.
    std::map<std::string, std::vector<std::int64_t>, std::less<>> sinteticas;
    for (std::size_t i = 0; i < contas->RecordCount(); ++i)
        if (!contas->Valor(i, 2).IsNull() && contas->Valor(i, 2).AsInt() == 1)
            sinteticas[contas->Valor(i, 1).AsString()].push_back(contas->Valor(i, 0).AsInt64());
    struct Ancestral {
        Variant conta;
        std::string classif;
        Variant dono;
    };
    std::vector<Ancestral> ancestrais;
    for (std::size_t i = 0; i < contas->RecordCount(); ++i) {
        const auto conta = contas->Valor(i, 0);
        auto classif = fw::RetirarUltimoNivelClassificacao(contas->Valor(i, 1).AsString());
        // Climbs from the account's parent to the top level, ending when nothing is left to cut;
        // the account's own classification is not among its ancestors. If 1.2.03 is cut to 1.2 and
        // then to 1, and 1.2 is held by accounts 120 and 121 and 1 by account 100, the account
        // gets three rows.
        for (; !classif.empty(); classif = fw::RetirarUltimoNivelClassificacao(classif)) {
            const auto donos = sinteticas.find(classif);
            if (donos == sinteticas.end()) {
                // From here on an account can be an orphan even in a company that deactivated
                // nothing, so SelecionarContas must drop its quick test. The row with a null
                // holder is what lets kSqlMarcarOrfas see the gap.
                ancestralSemDono_ = true;
                ancestrais.push_back({conta, classif, Variant()});
                continue;
            }
            for (const auto dono : donos->second)
                ancestrais.push_back({conta, classif, Variant(dono)});
        }
    }
    fw::InserirEmBlocos(con_, "TMPATUEMPANCESTRAL", {"CONTACTB", "CLASSIFANCESTRAL", "CONTAANCESTRAL"},
                        ancestrais.size(), [&](std::size_t i, std::vector<Variant>& destino) {
                            destino.push_back(ancestrais[i].conta);
                            destino.push_back(Variant(ancestrais[i].classif));
                            destino.push_back(ancestrais[i].dono);
                        });
}

// Copies the differing columns of the standard's configuration to the company and reports whether
// anything was written and whether a group mask changed. Both SELECTs use the same column list, so
// index i means the same column in colunas, padrao and atual.
ResultadoCfgEmpresa TVornAtualizarContasEmpresa::AtualizarConfiguracao(int empresa) {
    ResultadoCfgEmpresa r;
    // Belongs to the company handled last. Without clearing it, one company's own statement plans
    // would also keep columns of the next company from being copied.
    proprios_.clear();
    const auto padraoCols = NomesColunas("CFGPLANOPADRAO");
    std::vector<std::string> colunas;
    for (const auto& c : NomesColunas("CFGPLANOESPEC")) {
        if (c == "CODIGOEMPRESA") continue;
        if (std::find(padraoCols.begin(), padraoCols.end(), c) == padraoCols.end())
            throw fw::ENError(fmt::format("{}\nColuna {} não existe em CFGPLANOPADRAO.",
                                          msg::VornSErroAtualizarCfgPlanoEspec, c));
        colunas.push_back(c);
    }
    const auto lista = JuntarAtualizarContas(colunas);
    const auto padrao =
        con_.ExecuteQuery(fmt::format("SELECT {} FROM CFGPLANOPADRAO WHERE CODIGOPADRAO = :pPadrao", lista),
                          {Variant(padrao_)});
    const auto atual =
        con_.ExecuteQuery(fmt::format("SELECT {} FROM CFGPLANOESPEC WHERE CODIGOEMPRESA = :pEmpresa", lista),
                          {Variant(empresa)});
    const bool nova = atual->RecordCount() == 0;
    std::vector<std::string> alteradas;
    std::vector<Variant> valores;
    for (std::size_t i = 0; i < colunas.size(); ++i) {
        const auto& doPadrao = padrao->Valor(0, i);
        const Variant daEmpresa = nova ? Variant() : atual->Valor(0, i);
        if (doPadrao == daEmpresa) continue;
        const auto& c = colunas[i];
        const bool demonstrativo =
            c.starts_with("CODIGO") &&
            std::any_of(std::begin(kDemonstrativosAtualizarContas), std::end(kDemonstrativosAtualizarContas),
                        [&](const char* d) { return c == std::string("CODIGO") + d; });
        // A statement plan the company chose for itself stays. With CODIGODRE 7 in the company and
        // 3 in the standard, the column is not written and substr(6) drops the six letters of
        // CODIGO, leaving DRE in proprios_ for ColunasCopiadas. A null or blank choice is
        // overwritten like other columns.
        if (demonstrativo && !daEmpresa.IsNull() && !fw::Trim(daEmpresa.AsString()).empty()) {
            proprios_.insert(c.substr(6));
            continue;
        }
        alteradas.push_back(c);
        valores.push_back(doPadrao);
        if (c.starts_with("MASCGRUPO")) r.mascaraAlterada = true;
    }
    // Without this exit an unchanged company would reach an UPDATE with an empty SET. A new
    // company goes on even with no differences, because its row still has to be created.
    if (alteradas.empty() && !nova) return r;
    r.alterada = true;
    PassoAtualizarContas(msg::VornSErroAtualizarCfgPlanoEspec, [&] {
        // Goes last to match the position of :pEmpresa, which follows :p0, :p1 and so on in both
        // the INSERT and the UPDATE.
        valores.push_back(Variant(empresa));
        if (nova) {
            std::string params;
            for (std::size_t i = 0; i < alteradas.size(); ++i)
                params += fmt::format(":p{}, ", i);
            con_.ExecuteDirect(
                fmt::format("INSERT INTO CFGPLANOESPEC ({}{}CODIGOEMPRESA) VALUES ({}:pEmpresa)",
                            JuntarAtualizarContas(alteradas), alteradas.empty() ? "" : ", ", params),
                valores);
            return;
        }
        std::string sets;
        for (std::size_t i = 0; i < alteradas.size(); ++i)
            sets += fmt::format("{}{} = :p{}", i == 0 ? "" : ", ", alteradas[i], i);
        con_.ExecuteDirect(fmt::format("UPDATE CFGPLANOESPEC SET {} WHERE CODIGOEMPRESA = :pEmpresa", sets),
                           valores);
    });
    return r;
}

// Columns of PLANOESPEC that may be copied from the standard. A column missing in PLANOPADRAO
// raises an error here, before GravarContas builds SQL that names it. The answer depends on
// proprios_, and so on AtualizarConfiguracao having run for this company.
std::vector<std::string> TVornAtualizarContasEmpresa::ColunasCopiadas() const {
    const auto padraoCols = NomesColunas("PLANOPADRAO");
    std::vector<std::string> colunas;
    for (const auto& c : NomesColunas("PLANOESPEC")) {
        if (c == "CODIGOEMPRESA") continue;
        if (std::find(padraoCols.begin(), padraoCols.end(), c) == padraoCols.end())
            throw fw::ENError(fmt::format("{}\nColuna {} não existe em PLANOPADRAO.",
                                          msg::VornSErroAtualizarPlanoEspec, c));
        // With DRE in proprios_, both CODIGODRE and CONTADRE are left out: the account number
        // belongs to the company's own statement plan and would make no sense paired with the
        // standard's. New accounts are then inserted without these two columns.
        const bool propria = std::any_of(proprios_.begin(), proprios_.end(), [&](const std::string& d) {
            return c == "CODIGO" + d || c == "CONTA" + d;
        });
        if (!propria) colunas.push_back(c);
    }
    return colunas;
}

// The order matters. Orphans leave the work table before anything is written from it, the history
// is read while PLANOESPEC still has the old classifications, and the accounts are written before
// their details and compositions.
ResultadoContasEmpresa
TVornAtualizarContasEmpresa::AtualizarContas(int empresa, const OpcoesContasEmpresa& opcoes,
                                             fw::TVornGerarPlanoEspecPlanoAnterior& historico) {
    ResultadoContasEmpresa r;
    SelecionarContas(empresa);
    DesativarOrfas(empresa, r);
    GuardarHistorico(empresa, historico);
    GravarContas(empresa, opcoes, r);
    GravarDetalhes(empresa, opcoes);
    GravarCalculadas(empresa);
    ListarAusentes(empresa, r);
    return r;
}

void TVornAtualizarContasEmpresa::SelecionarContas(int empresa) {
    // Holds the previous company's accounts until now; left in place they would clash with the
    // primary key or be written to the wrong company.
    fw::EsvaziarTemporaria(con_, "TMPATUEMPCONTA");
    // Besides deactivated accounts, the statement skips a new synthetic account when the company
    // already has a synthetic one of its own, numbered above contaFinal_, with the same
    // classification. Values are passed once per distinct parameter name, in the order the names
    // first appear in the text; the calls in this class follow the same pattern.
    con_.ExecuteDirect(kSqlSelecionarContas, {Variant(empresa), Variant(padrao_), Variant(contaFinal_)});
    // If ancestor 1.2 is held by accounts 120 and 121, a new account below it stays while the
    // company has deactivated just one of them and becomes an orphan when both are gone. One pass
    // is enough: accounts below an orphaned synthetic account share its missing ancestor, so the
    // same statement marks those that are new.
    orfas_ = con_.ExecuteDirect(fmt::format(kSqlMarcarOrfas, ancestralSemDono_ ? "" : kSqlCompanhiaDesativou),
                                {Variant(empresa), Variant(padrao_)}) > 0;
}

// Lists the orphans for the result, records them in CONTAEXCLUIDA and takes them off the work
// list. They have to be listed first, since the final delete removes the SITUACAO 2 rows the query
// reads. Later runs skip them at selection, and AtualizarDefinicoes leaves out their definitions.
void TVornAtualizarContasEmpresa::DesativarOrfas(int empresa, ResultadoContasEmpresa& r) {
    if (!orfas_) return;
    const auto orfas = con_.ExecuteQuery(kSqlListarOrfas, {Variant(padrao_)});
    if (orfas->RecordCount() == 0) return;
    for (std::size_t i = 0; i < orfas->RecordCount(); ++i)
        r.desativadas.push_back(fmt::format("{} - {} {}", orfas->Valor(i, 0).AsString(),
                                            orfas->Valor(i, 1).AsString(), orfas->Valor(i, 2).AsString()));
    PassoAtualizarContas(msg::VornSErroAtualizarPlanoEspec, [&] {
        con_.ExecuteDirect(kSqlDesativarOrfas, {Variant(empresa), Variant(padrao_)});
    });
    con_.ExecuteDirect(kSqlRetirarOrfas);
}

void TVornAtualizarContasEmpresa::GuardarHistorico(int empresa,
                                                   fw::TVornGerarPlanoEspecPlanoAnterior& historico) {
    const auto rs = con_.ExecuteQuery(kSqlReclassificadas, {Variant(empresa)});
    for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
        const auto conta = rs->Valor(i, 0).AsInt64();
        // Keyed as company;1;account, for example 7;1;1205, with the 1 repeated in CodigoEstab.
        // Assigning through the key replaces an entry already stored for the same account.
        historico.LstDadosConta()[fmt::format("{};1;{}", empresa, conta)] = {
            .CodigoEmpresa = empresa,
            .CodigoEstab = 1,
            .ContaCtb = conta,
            .ClassifConta = rs->Valor(i, 1).AsString(),
            .DescrContaAnterior = rs->Valor(i, 2).AsString(),
            .NaturSaldo = rs->Valor(i, 3).IsNull() ? 0 : rs->Valor(i, 3).AsInt()};
    }
}

// Builds one UPDATE for the accounts the company has (SITUACAO 0) and one INSERT for the new ones
// (SITUACAO 1) from a single column list. The counts in the result are the row counts of these two
// statements.
void TVornAtualizarContasEmpresa::GravarContas(int empresa, const OpcoesContasEmpresa& opcoes,
                                               ResultadoContasEmpresa& r) {
    const auto colunas = ColunasCopiadas();
    // A filled nickname stays unless the run overwrites nicknames.
    const std::string apelido =
        opcoes.apelido ? "PP.APELIDOCONTA"
                       : "CASE WHEN COALESCE(TRIM(PE.APELIDOCONTA), '') = '' THEN PP.APELIDOCONTA ELSE "
                         "PE.APELIDOCONTA END";
    const auto carimbo = CarimboConta();
    std::string sets;
    std::string diferencas;
    std::string destino;
    std::string origem;
    for (const auto& c : colunas) {
        // The nickname expression serves both the SET and the comparison. When a filled nickname
        // is kept, it is compared with itself, so it does not count as a change.
        const auto novo = c == "APELIDOCONTA" ? apelido : "PP." + c;
        sets += fmt::format("{}{} = {}", sets.empty() ? "" : ", ", c, novo);
        // Stamp columns are written with the others but not compared, so an account that differs
        // in its stamp alone is neither rewritten nor counted. IS DISTINCT FROM makes null against
        // a value count as a difference and null against null as none, which <> would not do.
        if (!carimbo.contains(c))
            diferencas +=
                fmt::format("{}PE.{} IS DISTINCT FROM {}", diferencas.empty() ? "" : " OR ", c, novo);
        destino += ", " + c;
        // The plain standard value, even for the nickname: the INSERT has no PE row, so the CASE
        // expression could not be used there.
        origem += ", PP." + c;
    }
    // The accounts that get a new value in some column a user sees.
    const std::string alteradas = fmt::format(
        "WHERE PE.CODIGOEMPRESA = :pEmpresa AND PP.CODIGOPADRAO = :pPadrao AND PP.CONTACTB = PE.CONTACTB AND "
        "T.CONTACTB = PE.CONTACTB AND T.SITUACAO = 0 AND ({})",
        diferencas);
    PassoAtualizarContas(msg::VornSErroAtualizarPlanoEspec, [&] {
        // Only the accounts that get a new value are written, so the rows written are the count.
        r.alteradas = static_cast<int>(con_.ExecuteDirect(
            fmt::format("UPDATE PLANOESPEC AS PE SET {} FROM PLANOPADRAO PP, TMPATUEMPCONTA T {}", sets,
                        alteradas),
            {Variant(empresa), Variant(padrao_)}));
        r.inseridas = static_cast<int>(con_.ExecuteDirect(
            fmt::format("INSERT INTO PLANOESPEC (CODIGOEMPRESA{}) SELECT CAST(:pEmpresa AS INTEGER){} FROM "
                        "PLANOPADRAO PP JOIN TMPATUEMPCONTA T ON T.CONTACTB = PP.CONTACTB AND T.SITUACAO = 1 "
                        "WHERE PP.CODIGOPADRAO = :pPadrao",
                        destino, origem),
            {Variant(empresa), Variant(padrao_)}));
    });
}

// Works on existing and new accounts alike, since both are in TMPATUEMPCONTA. Complete
// descriptions are touched only when the run asks for them; the other details are refreshed on
// each run.
void TVornAtualizarContasEmpresa::GravarDetalhes(int empresa, const OpcoesContasEmpresa& opcoes) {
    const std::vector<Variant> chave{Variant(empresa), Variant(padrao_)};
    PassoAtualizarContas(msg::VornSErroAtualizarPlanoEspec, [&] {
        if (opcoes.descricaoCompleta) {
            con_.ExecuteDirect(SqlTomadas(con_.GetDialeto(), kSqlDescrAlterar, kContasTomadas), chave);
            con_.ExecuteDirect(SqlTomadas(con_.GetDialeto(), kSqlDescrInserir, kContasTomadas), chave);
        }
        // Each delete has to precede its insert, or the fresh copy would be removed with the old
        // rows. The deletes cover just the accounts taken, so details of the company's own
        // accounts remain.
        for (const auto& d : kDetalhesSubstituidos) {
            con_.ExecuteDirect(SqlTomadas(con_.GetDialeto(), d.excluir, kContasTomadas), {Variant(empresa)});
            con_.ExecuteDirect(SqlTomadas(con_.GetDialeto(), d.inserir, kContasTomadas), chave);
        }
        con_.ExecuteDirect(SqlTomadas(con_.GetDialeto(), kSqlSubContas, kContasTomadas), chave);
    });
}

// The compositions of the company follow the standard for the synthetic accounts taken. The
// subquery kSinteticasTomadas itself names :pPadrao, so the standard has to be bound even where
// the rest of a statement does not mention it.
void TVornAtualizarContasEmpresa::GravarCalculadas(int empresa) {
    const std::vector<Variant> chave{Variant(empresa), Variant(padrao_)};
    const auto sql = [&](std::string_view modelo) {
        return SqlTomadas(con_.GetDialeto(), modelo, kSinteticasTomadas);
    };
    PassoAtualizarContas(msg::VornSErroAtualizarCalcPlanoEspec, [&] {
        con_.ExecuteDirect(sql(kSqlCalcExcluir), chave);
        con_.ExecuteDirect(sql(kSqlCalcAlterar), chave);
        con_.ExecuteDirect(sql(kSqlCalcInserir), chave);
    });
    // This step writes to the standard and not to the company, so its effect reaches the other
    // companies that use the standard. It has its own message for that reason, and it is limited
    // to the synthetic accounts this company takes.
    PassoAtualizarContas(msg::VornSErroAtualizarCalcPlanoPadrao,
                         [&] { con_.ExecuteDirect(sql(kSqlCalcPadraoExcluir), {Variant(padrao_)}); });
}

// Reports company accounts inside the standard's range that the standard does not have, and
// deletes nothing. If the company holds 100, 110 and 120 and the standard 100 and 120, the result
// is 110. Deactivated accounts still exist in PLANOPADRAO, so they are not reported.
void TVornAtualizarContasEmpresa::ListarAusentes(int empresa, ResultadoContasEmpresa& r) {
    const auto rs = con_.ExecuteQuery(
        kSqlAusentes, {Variant(empresa), Variant(contaInicial_), Variant(contaFinal_), Variant(padrao_)});
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        r.ausentesNoPadrao.push_back(rs->Valor(i, 0).AsInt64());
}

// Returns false and leaves the company's definitions as they are when the standard has none on an
// account still active for the company. Otherwise the delete would empty the range with nothing to
// put back. The COUNT query yields one row, so reading its first value needs no check.
bool TVornAtualizarContasEmpresa::AtualizarDefinicoes(int empresa) {
    const auto tem = con_.ExecuteQuery(kSqlDefPadraoTem, {Variant(padrao_), Variant(empresa)});
    if (tem->Valor(0, 0).AsInt() == 0) return false;
    PassoAtualizarContas(msg::VornSErroAtualizarDefPlanoEspec, [&] {
        // Has to run before the insert: the old rows would otherwise collide with the copies, and
        // a closing definition inside the range would be mistaken for one the company keeps on its
        // own account.
        con_.ExecuteDirect(kSqlDefExcluir, {Variant(empresa), Variant(contaInicial_), Variant(contaFinal_)});
        con_.ExecuteDirect(kSqlDefInserir, {Variant(empresa), Variant(padrao_)});
    });
    return true;
}

} // namespace vorn
