/*
 * Moves a company's rows from old account codes to new ones, and where a pair asks for it to
 * another establishment, inside a transaction the caller opens and ends. The pairs are loaded into
 * a temporary table, and the SQL that follows looks up new codes there by the old account. Entries
 * in LCTOCTB go through their own writer; other tables are converted column by column, with key
 * collisions settled before the update. A collision is merged, refused with an exception or
 * recorded in inconsistencias_, and in the last case the column stays unconverted while the run
 * goes on.
 */
#include "core/chart_conversion/ConversaoTrocaPlano.h"

#include "core/chart_conversion/DiagnosticoTrocaPlano.h"

#include "entries/journal/ChaveLctoCtb.h"
#include "entries/managerial_balances/ContasLctoGer.h"
#include "framework/base/Decimal.h"
#include "framework/base/Erros.h"
#include "framework/db/Esquema.h"
#include "framework/db/RowSet.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>

namespace vorn {
namespace {

using fw::Variant;

// The old account is the key, so it can have one destination only, while several old accounts may
// share a new one. A null CODIGOESTAB means that the pair leaves the establishment alone.
constexpr const char* kSqlCriarParesTP =
    "CREATE TEMPORARY TABLE IF NOT EXISTS TMPTROCAPLANO (CONTACTB BIGINT NOT NULL PRIMARY KEY, NOVACONTACTB "
    "BIGINT NOT NULL, CODIGOESTAB INTEGER)";
// Holds the old and new entry keys of the batch being split, and is emptied between batches.
constexpr const char* kSqlCriarChavesTP =
    "CREATE TEMPORARY TABLE IF NOT EXISTS TMPTROCAPLANOCHAVE (CHAVEANTIGA BIGINT NOT NULL PRIMARY KEY, "
    "CHAVENOVA BIGINT NOT NULL)";
// The credit side of an entry line: the nature of its managerial and activity rows.
constexpr int kNaturezaCreditoTP = -1;
// The lines of the asset posting tables (PATTABELACTB), keyed by the table's account.
constexpr const char* kTabelaLinhasPatTP = "PATTABELACTBLCTO";
constexpr const char* kTabelaLctoTP = "LCTOCTB";
constexpr const char* kTabelaLctoGerTP = "LCTOGER";

// The entries a pair names on either side, and each side's account after the pairs.
constexpr const char* kLctoDosParesTP = "LCTOCTB.CONTACTBDEB IN (SELECT CONTACTB FROM TMPTROCAPLANO) OR "
                                        "LCTOCTB.CONTACTBCRED IN (SELECT CONTACTB FROM TMPTROCAPLANO)";
// The entries a pair that names an establishment touches.
constexpr const char* kLctoMudamFilialTP =
    "LCTOCTB.CONTACTBDEB IN (SELECT CONTACTB FROM TMPTROCAPLANO WHERE CODIGOESTAB IS NOT NULL) OR "
    "LCTOCTB.CONTACTBCRED IN (SELECT CONTACTB FROM TMPTROCAPLANO WHERE CODIGOESTAB IS NOT NULL)";
// The establishment an entry side ends in: its pair's, else the entry's own.
constexpr const char* kFilialDebTP = "COALESCE((SELECT M.CODIGOESTAB FROM TMPTROCAPLANO M WHERE M.CONTACTB = "
                                     "LCTOCTB.CONTACTBDEB), LCTOCTB.CODIGOESTAB)";
// The debit pair's establishment comes before the credit pair's. The two can differ only while a
// line still has both sides, which is why the lines are split before this value is written.
constexpr const char* kFilialNovaTP =
    "COALESCE((SELECT M.CODIGOESTAB FROM TMPTROCAPLANO M WHERE M.CONTACTB = LCTOCTB.CONTACTBDEB), (SELECT "
    "M.CODIGOESTAB FROM TMPTROCAPLANO M WHERE M.CONTACTB = LCTOCTB.CONTACTBCRED), LCTOCTB.CODIGOESTAB)";
constexpr const char* kFilialCredTP = "COALESCE((SELECT M.CODIGOESTAB FROM TMPTROCAPLANO M WHERE M.CONTACTB "
                                      "= LCTOCTB.CONTACTBCRED), LCTOCTB.CODIGOESTAB)";

// Yields NULL for an account that has no pair. A statement using it must either restrict its rows
// to accounts in TMPTROCAPLANO or wrap it in COALESCE, otherwise it would blank the accounts that
// are not being changed.
std::string NovaDe(const std::string& tabela, const std::string& coluna) {
    return fmt::format("(SELECT M.NOVACONTACTB FROM TMPTROCAPLANO M WHERE M.CONTACTB = {}.{})", tabela,
                       coluna);
}
// NULL here means either no pair or a pair without an establishment, so the callers fall back on
// the row's own value through COALESCE.
std::string EstabDe(const std::string& tabela, const std::string& coluna) {
    return fmt::format("(SELECT M.CODIGOESTAB FROM TMPTROCAPLANO M WHERE M.CONTACTB = {}.{})", tabela,
                       coluna);
}

// The unsigned char parameter matters: std::toupper is undefined for the negative values a plain
// char can hold, such as accented letters.
std::string MaiusculasTP(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

// The key the collisions are judged on: the table's declared primary key (it is what the database
// enforces), the descriptor's when the registry has none.
std::vector<std::string> ChaveColisaoTP(const TnDadoTP& d) {
    const auto* def = fw::RegistroEsquema::Instancia().Achar(TabelaDescritor(d));
    if (def && !def->chavePrimaria.empty()) {
        std::vector<std::string> r;
        // Upper case is needed because the key is searched later for column names already put in
        // upper case.
        for (const auto& c : def->chavePrimaria)
            r.push_back(MaiusculasTP(c));
        return r;
    }
    return ChaveDescritor(d);
}

std::string TextoValorTP(const Variant& v) {
    return v.IsNull() ? std::string() : v.AsString();
}

} // namespace

// The code is quoted first and padded afterwards, so the quotes stay next to the digits: 101
// becomes five characters with its quotes and gets five blanks before it. The establishment part
// appears only when one is given.
std::string LinhaInconsistenciaTrocaPlano(const std::string& tabela, std::int64_t velha, std::int64_t nova,
                                          const std::optional<std::int64_t>& estab) {
    auto r = fmt::format("Tabela: {:<30} | Conta anterior: {:>10} | Conta nova: {:>10} | ",
                         "\"" + MaiusculasTP(tabela) + "\"", fmt::format("\"{}\"", velha),
                         fmt::format("\"{}\"", nova));
    if (estab) r += fmt::format("Filial: {:<10} | ", fmt::format("\"{}\"", *estab));
    return r +
           "Ocorreram problemas de registros duplicados! Para esta tabela não podem existir vários registros "
           "com a mesma Nova Conta... Verifique o relacionamento do Plano Específico para Padrão.";
}

ConversaoTrocaPlano::ConversaoTrocaPlano(fw::Sessao& sessao, int codigoEmpresa, OperacaoLctoCtb operacao,
                                         fw::IProgresso* progresso)
    : sessao_(sessao), con_(sessao.GetConexao()), empresa_(codigoEmpresa), operacao_(operacao),
      progresso_(progresso) {}

// Progress is optional, and this check lets the rest of the class report without testing the
// pointer.
void ConversaoTrocaPlano::Texto(const std::string& t) {
    if (progresso_) progresso_->Texto(t);
}

// The temporary table outlives a single run on the same connection, so it is emptied before
// loading. An old account given twice breaks its primary key and the insert fails.
void ConversaoTrocaPlano::CarregarPares(const std::vector<ParTrocaPlano>& pares) {
    ExecutarTP(con_, kSqlCriarParesTP);
    ExecutarTP(con_, "DELETE FROM TMPTROCAPLANO");
    auto ins =
        con_.Preparar("INSERT INTO TMPTROCAPLANO (CONTACTB, NOVACONTACTB, CODIGOESTAB) VALUES (:a, :b, :c)");
    temEstab_ = false;
    for (const auto& p : pares) {
        if (p.NovaContaCtb == 0 || p.ContaCtb == 0) continue;
        // A pair from an account to itself is kept only when it names an establishment: 10 to 10
        // alone is dropped, while 10 to 10 with establishment 2 moves the rows of account 10
        // there.
        if (p.ContaCtb == p.NovaContaCtb && !p.CodigoEstab) continue;
        ins->BindTodos({Variant(p.ContaCtb), Variant(p.NovaContaCtb),
                        p.CodigoEstab ? Variant(*p.CodigoEstab) : Variant()});
        ins->Executar();
        // Counts loaded pairs only, not the skipped ones. This flag switches on the splitting of
        // lines and the establishment part of the updates.
        temEstab_ = temEstab_ || p.CodigoEstab.has_value();
    }
}

// Needs an open transaction because an exception halfway leaves some tables converted, and only a
// rollback by the caller undoes that. It does not commit. It also returns normally after recording
// inconsistencies, so the caller has to look at them before confirming.
void ConversaoTrocaPlano::Executar(const std::vector<ParTrocaPlano>& pares) {
    if (!con_.InTransaction()) throw fw::ENError("A troca de plano precisa de uma transação aberta.");
    CarregarPares(pares);
    ExecutarTP(con_, kSqlCriarChavesTP);
    ExecutarTP(con_, "DELETE FROM TMPTROCAPLANOCHAVE");
    if (diagnostico_) GravarDiagnosticoInicial();
    const auto& lista = DescritoresTrocaPlano();
    // Descriptors before kPrimeiroDescritorConversao are not converted; they take part only in the
    // initial diagnostic, which starts from zero.
    for (std::size_t i = kPrimeiroDescritorConversao; i < lista.size(); ++i) {
        // Cancelling takes effect between tables, never inside one, and leaves by exception like
        // any other failure.
        if (progresso_ && progresso_->Cancelado()) throw fw::ENError("Troca de plano cancelada.");
        if (DescritorPresente(lista[i])) ConverterDescritor(lista[i]);
    }
}

// The pairs, each descriptor column's accounts and the company's rows of every table the conversion changes.
void ConversaoTrocaPlano::GravarDiagnosticoInicial() {
    // Reads TMPTROCAPLANO, so this must run after the pairs are loaded, and before the first
    // conversion for the dumps to show the original accounts.
    diagnostico_->Gravar("tp_cdsNovoCodigo.txt",
                         "SELECT CONTACTB, NOVACONTACTB, CODIGOESTAB FROM TMPTROCAPLANO ORDER BY CONTACTB");
    const auto& lista = DescritoresTrocaPlano();
    for (std::size_t i = 0; i < lista.size(); ++i) {
        const auto& d = lista[i];
        if (!DescritorPresente(d)) continue;
        const auto t = TabelaDescritor(d);
        const auto f = FiltroDoDescritor(con_, d, empresa_);
        for (const auto& campo : d.Campos) {
            const auto c = MaiusculasTP(campo);
            diagnostico_->Gravar(
                fmt::format("ts{}_{}.txt", d.Tabela, c),
                fmt::format("SELECT DISTINCT {0} FROM {1} WHERE {2} AND {0} IS NOT NULL ORDER BY {0}", c, t,
                            f.condicao),
                f.valores);
        }
        // Full rows are dumped just for the tables that will be converted; the earlier descriptors
        // get their lists of distinct accounts and nothing more.
        if (i >= kPrimeiroDescritorConversao)
            diagnostico_->GravarTabela(fmt::format("tpante_{}.txt", t), d, empresa_);
    }
}

void ConversaoTrocaPlano::ConverterDescritor(const TnDadoTP& d) {
    const auto t = TabelaDescritor(d);
    Texto("Trocando " + t + "...");
    if (t == kTabelaLctoTP) {
        if (ConverterLancamentos(d)) MarcarAlterada(t);
        return;
    }
    // A row has a single establishment, so two account columns may ask for different ones and the
    // row must be split first. With one column there is nothing to split, and with more than two
    // the conversion stops instead of choosing.
    if (temEstab_ && d.Campos.size() > 1 && !d.CampoEstab.empty()) {
        if (d.Campos.size() != 2)
            throw fw::ENError(fmt::format("Separação de {} não implementado", d.Campos.size()));
        SepararLancamentos(d);
    }
    bool alterou = false;
    // The call stands to the left of || on purpose: the other way round, the first changed column
    // would short-circuit the test and the remaining columns would never be converted.
    for (const auto& c : d.Campos)
        alterou = ConverterColuna(d, MaiusculasTP(c)) || alterou;
    if (alterou) MarcarAlterada(t);
    if (d.OnKeyVialation == ColisaoTrocaPlano::MoverPatTabelaCtbLcto && MoverLinhasPatTabelaCtb())
        MarcarAlterada(kTabelaLinhasPatTP);
}

// Lines whose sides end in another establishment are checked as an account change before they are split
// or moved; then both sides of every entry of the pairs take their new accounts in one statement (a side
// renamed alone would be judged against the other side's old account).
bool ConversaoTrocaPlano::ConverterLancamentos(const TnDadoTP& d) {
    TnEscritorLctoCtb escritor(sessao_);
    bool alterou = false;
    // The establishment is settled while the sides still hold their old accounts, because its
    // lookups go by old account. After a rename with pairs 10 to 20 and 20 to 30, a side that came
    // from 10 would be read as 20 and get the wrong pair's establishment.
    if (temEstab_) {
        const SelecaoLctoCtb mudam{.empresa = empresa_,
                                   .condicao = fmt::format("({0}) AND ({1} <> LCTOCTB.CODIGOESTAB OR {2} "
                                                           "<> LCTOCTB.CODIGOESTAB)",
                                                           kLctoMudamFilialTP, kFilialDebTP, kFilialCredTP)};
        const std::vector<AtribuicaoLctoCtb> filial{{"CODIGOESTAB", kFilialNovaTP}};
        escritor.Checar(OperacaoLctoCtb::Conta, mudam, filial);
        SepararLancamentos(d);
        // After the split both sides of a line end in one establishment.
        alterou = escritor.Alterar(OperacaoLctoCtb::Conta, mudam, filial) > 0;
    }
    // The statement also reaches entries with just one side in the pairs. COALESCE keeps the other
    // side's account, which would otherwise become null.
    const auto lado = [](const char* coluna) {
        return AtribuicaoLctoCtb{
            coluna, fmt::format("COALESCE({}, LCTOCTB.{})", NovaDe(kTabelaLctoTP, coluna), coluna)};
    };
    // The diagnostic dumps of each account column the pairs name, before and after.
    std::vector<std::string> colunas;
    // Without a diagnostic the loop runs over an empty list, so neither the existence queries nor
    // the dumps cost anything.
    for (const auto& c : diagnostico_ ? d.Campos : std::vector<std::string>{}) {
        const auto coluna = MaiusculasTP(c);
        const auto existe =
            ConsultarTP(con_,
                        fmt::format("SELECT 1 FROM LCTOCTB WHERE CODIGOEMPRESA = :pEmpresa AND {} IN (SELECT "
                                    "CONTACTB FROM TMPTROCAPLANO) LIMIT 1",
                                    coluna),
                        {{"PEMPRESA", Variant(empresa_)}});
        if (existe->IsEmpty()) continue;
        // The column is remembered because the same existence test could not be repeated
        // afterwards: by then the old accounts are gone from it.
        colunas.push_back(coluna);
        diagnostico_->GravarTabela(fmt::format("tpantes_{}_{}.txt", kTabelaLctoTP, coluna), d, empresa_);
    }
    Texto(fmt::format("Trocando códigos do {}...", kTabelaLctoTP));
    // This step is judged as the operation the caller passed in, unlike the establishment step
    // above, which is checked as an account change.
    const auto n = escritor.Alterar(operacao_, {.empresa = empresa_, .condicao = kLctoDosParesTP},
                                    {lado("CONTACTBDEB"), lado("CONTACTBCRED")});
    for (const auto& coluna : colunas)
        diagnostico_->GravarTabela(fmt::format("tpdepois_2_{}_{}.txt", kTabelaLctoTP, coluna), d, empresa_);
    return alterou || n > 0;
}

// Keeps one entry per table, in the order of first change, however many columns or descriptors
// touch it.
void ConversaoTrocaPlano::MarcarAlterada(const std::string& tabela) {
    if (std::find(alteradas_.begin(), alteradas_.end(), tabela) == alteradas_.end())
        alteradas_.push_back(tabela);
}

// The lines of an account's asset posting table name their table by its account: they follow it to the new
// code (through the negated code: the account is in their key). A table that met one already under the new
// code went with its lines (ResolverColisoes), so no line is left under an account the swap deletes.
bool ConversaoTrocaPlano::MoverLinhasPatTabelaCtb() {
    if (!fw::RegistroEsquema::Instancia().Achar(kTabelaLinhasPatTP)) return false;
    const ParametrosTP emp{{"PEMPRESA", Variant(empresa_)}};
    // With pairs 10 to 20 and 20 to 30, the lines become -20 and -30 here and 20 and 30 in the
    // second statement. Changed directly, the lines of 10 could meet those of 20 before they had
    // moved. The method relies on stored accounts being positive.
    const auto n =
        ExecutarTP(con_,
                   fmt::format("UPDATE {0} SET CONTACTB = -{1} WHERE CODIGOEMPRESA = :pEmpresa AND "
                               "CONTACTB IN (SELECT CONTACTB FROM TMPTROCAPLANO)",
                               kTabelaLinhasPatTP, NovaDe(kTabelaLinhasPatTP, "CONTACTB")),
                   emp);
    if (n == 0) return false;
    ExecutarTP(
        con_,
        fmt::format("UPDATE {} SET CONTACTB = -CONTACTB WHERE CODIGOEMPRESA = :pEmpresa AND CONTACTB < 0",
                    kTabelaLinhasPatTP),
        emp);
    return true;
}

// Lines whose two sides end in different establishments: the line keeps its second column (debit) and a
// copy under a new key of the entry sequence takes the first (credit), with the credit side's rows.
void ConversaoTrocaPlano::SepararLancamentos(const TnDadoTP& d) {
    const auto t = TabelaDescritor(d);
    const auto c0 = MaiusculasTP(d.Campos[0]);
    const auto c1 = MaiusculasTP(d.Campos[1]);
    const auto e = MaiusculasTP(d.CampoEstab);
    const auto chave = MaiusculasTP(d.CampoAutoInc);
    const auto filtro = FiltroDoDescritor(con_, d, empresa_, "L");
    // The final -1 gives a line with no establishment a value to compare. With a null on one side
    // the <> test would be neither true nor false, and the line would be passed over.
    const auto destino = [&](const std::string& c) {
        return fmt::format("COALESCE({}, L.{}, -1)", EstabDe("L", c), e);
    };
    const auto sqlLote = fmt::format(
        "SELECT L.{0} FROM {1} L WHERE {2} AND L.{3} IS NOT NULL AND L.{4} IS NOT NULL AND (L.{3} IN (SELECT "
        "CONTACTB FROM TMPTROCAPLANO WHERE CODIGOESTAB IS NOT NULL) OR L.{4} IN (SELECT CONTACTB FROM "
        "TMPTROCAPLANO WHERE CODIGOESTAB IS NOT NULL)) AND {5} <> {6} ORDER BY L.{0} LIMIT {7}",
        chave, t, filtro.condicao, c0, c1, destino(c0), destino(c1), kLoteSeparacao);
    // The copy names the columns the registry declares, so the table must be registered. Each
    // value is taken from the original except the key, which comes from the batch table, and the
    // second account column, which is null.
    const auto* def = fw::RegistroEsquema::Instancia().Achar(t);
    std::string colunas, valores;
    for (const auto& col : def->colunas) {
        const auto nome = MaiusculasTP(col.nome);
        colunas += (colunas.empty() ? "" : ", ") + nome;
        valores += (valores.empty() ? "" : ", ") + (nome == chave ? std::string("K.CHAVENOVA")
                                                    : nome == c1  ? std::string("NULL")
                                                                  : "L." + nome);
    }
    const auto sqlCopia =
        fmt::format("INSERT INTO {0} ({1}) SELECT {2} FROM {0} L JOIN TMPTROCAPLANOCHAVE K ON "
                    "K.CHAVEANTIGA = L.{3} WHERE {4}",
                    t, colunas, valores, chave, filtro.condicao);
    // The same filter is built again without the L alias, since the UPDATE names the table
    // directly.
    const auto filtroSemAlias = FiltroDoDescritor(con_, d, empresa_);
    const auto sqlLimpar = fmt::format("UPDATE {} SET {} = NULL WHERE {} AND {} IN (SELECT CHAVEANTIGA FROM "
                                       "TMPTROCAPLANOCHAVE)",
                                       t, c0, filtroSemAlias.condicao, chave);
    auto ins = con_.Preparar("INSERT INTO TMPTROCAPLANOCHAVE (CHAVEANTIGA, CHAVENOVA) VALUES (:a, :b)");
    for (;;) {
        auto lote = ConsultarTP(con_, sqlLote, filtro.valores);
        if (lote->IsEmpty()) break;
        Texto("Separando " + t + "...");
        // One key is reserved for each line read. The at() below throws if fewer come back, rather
        // than pairing a line with a wrong key.
        const auto novas =
            ProximasChavesLctoCtb(con_, empresa_, static_cast<std::int64_t>(lote->RecordCount()));
        for (std::size_t i = 0; i < lote->RecordCount(); ++i) {
            ins->BindTodos({lote->Valor(i, 0), Variant(novas.at(i))});
            ins->Executar();
        }
        // The copy must come before the clearing statement: it reads the first account column from
        // the original, which is then set to null. Dependent rows move last, when the line they
        // will point to exists.
        ExecutarTP(con_, sqlCopia, filtro.valores);
        ExecutarTP(con_, sqlLimpar, filtroSemAlias.valores);
        MoverDependentes(t);
        separadas_ += static_cast<std::int64_t>(lote->RecordCount());
        // The copy takes whatever this table holds, so keys left from one batch would be copied
        // again under new keys already used.
        ExecutarTP(con_, "DELETE FROM TMPTROCAPLANOCHAVE");
    }
}

// Rows hanging from a split line: those of a nature (managerial lines, activity detail) follow their side;
// any other kind cannot be told apart by side, so the swap refuses the pair.
void ConversaoTrocaPlano::MoverDependentes(const std::string& tabela) {
    const ParametrosTP emp{{"PEMPRESA", Variant(empresa_)}};
    // Dependent tables are found by their columns, not from a fixed list, so a newly registered
    // table with CODIGOEMPRESA and CHAVELCTOCTB is covered without a change here.
    for (const auto& def : fw::RegistroEsquema::Instancia().Tabelas()) {
        const auto nome = MaiusculasTP(def.nome);
        if (nome == tabela || nome == "LCTOCTBEXCLUIDO") continue;
        auto tem = [&](const char* c) {
            return std::any_of(def.colunas.begin(), def.colunas.end(),
                               [&](const auto& col) { return MaiusculasTP(col.nome) == c; });
        };
        if (!tem("CODIGOEMPRESA") || !tem("CHAVELCTOCTB")) continue;
        // Rows of the credit nature go to the copy's key. The others keep the old key and so stay
        // with the debit side, which needs no statement.
        if (tem("NATURLCTOCTB")) {
            ExecutarTP(
                con_,
                fmt::format("UPDATE {0} SET CHAVELCTOCTB = (SELECT K.CHAVENOVA FROM TMPTROCAPLANOCHAVE K "
                            "WHERE K.CHAVEANTIGA = {0}.CHAVELCTOCTB) WHERE CODIGOEMPRESA = :pEmpresa AND "
                            "NATURLCTOCTB = {1} AND CHAVELCTOCTB IN (SELECT CHAVEANTIGA FROM "
                            "TMPTROCAPLANOCHAVE)",
                            nome, kNaturezaCreditoTP),
                emp);
            continue;
        }
        auto rs = ConsultarTP(
            con_,
            fmt::format("SELECT L.CONTACTBDEB, L.CONTACTBCRED FROM {0} X JOIN TMPTROCAPLANOCHAVE K ON "
                        "K.CHAVEANTIGA = X.CHAVELCTOCTB JOIN {1} L ON L.CODIGOEMPRESA = X.CODIGOEMPRESA AND "
                        "L.CHAVELCTOCTB = X.CHAVELCTOCTB WHERE X.CODIGOEMPRESA = :pEmpresa LIMIT 1",
                        nome, tabela),
            emp);
        if (!rs->IsEmpty())
            throw fw::ENError(fmt::format(
                "Os lançamentos das contas {} e {} mudam de filial em lados diferentes e têm registros "
                "vinculados ({}) que não podem ser separados. Relacione as duas contas à mesma filial.",
                TextoValorTP(rs->Valor(0, 0)), TextoValorTP(rs->Valor(0, 1)), nome));
    }
}

bool ConversaoTrocaPlano::ConverterColuna(const TnDadoTP& d, const std::string& coluna) {
    const auto t = TabelaDescritor(d);
    const auto filtro = FiltroDoDescritor(con_, d, empresa_);
    // This exact text is how a filter says that the descriptor has no rows to convert for the
    // company. The comparison is literal, so both places must keep the same spelling.
    if (filtro.condicao == "0 = 1") return false;
    // Looking first avoids progress texts, dumps and a changed mark for a column that holds none
    // of the old accounts.
    auto existe = ConsultarTP(con_,
                              fmt::format("SELECT 1 FROM {0} WHERE {1} AND {2} IN (SELECT CONTACTB FROM "
                                          "TMPTROCAPLANO) LIMIT 1",
                                          t, filtro.condicao, coluna),
                              filtro.valores);
    if (existe->IsEmpty()) return false;
    Texto(fmt::format("Trocando códigos do {}.{}...", t, coluna));
    if (diagnostico_) diagnostico_->GravarTabela(fmt::format("tpantes_{}_{}.txt", t, coluna), d, empresa_);
    const bool mudou = MudarCodigosColuna(d, coluna, filtro);
    if (diagnostico_) diagnostico_->GravarTabela(fmt::format("tpdepois_2_{}_{}.txt", t, coluna), d, empresa_);
    return mudou;
}

bool ConversaoTrocaPlano::MudarCodigosColuna(const TnDadoTP& d, const std::string& coluna,
                                             const FiltroDescritor& filtro) {
    const auto t = TabelaDescritor(d);
    const auto chave = ChaveColisaoTP(d);
    const bool chaveada = std::find(chave.begin(), chave.end(), coluna) != chave.end();
    const auto e = MaiusculasTP(d.CampoEstab);
    const bool moveEstab = temEstab_ && !e.empty();
    // A key can also collide when the account column is outside it but the establishment is inside
    // and moves, so both cases go through ResolverColisoes.
    const bool estabNaChave = moveEstab && std::find(chave.begin(), chave.end(), e) != chave.end();
    if ((chaveada || estabNaChave) && !ResolverColisoes(d, coluna, chave, moveEstab)) return false;
    // Goes into the same UPDATE as the account. In standard SQL the right-hand sides read the row
    // as it was, so the establishment is still found by the old account; in a later statement it
    // would not be.
    const auto setEstab = moveEstab ? fmt::format(", {0} = COALESCE({1}, {0})", e, EstabDe(t, coluna)) : "";
    // The managerial lines follow their entries' sides through their owner.
    if (t == kTabelaLctoGerTP && !chaveada && !moveEstab) {
        RenomearContasLctoGer(con_, empresa_, "TMPTROCAPLANO");
        return true;
    }
    // Outside the key a single statement is enough, even for a chain: a row is updated once, so
    // one going from 10 to 20 is not then taken on to 30.
    if (!chaveada) {
        ExecutarTP(con_,
                   fmt::format("UPDATE {0} SET {1} = {2}{3} WHERE {4} AND {1} IN (SELECT CONTACTB FROM "
                               "TMPTROCAPLANO)",
                               t, coluna, NovaDe(t, coluna), setEstab, filtro.condicao),
                   filtro.valores);
        return true;
    }
    // A key column: through the negated new code, so that a chain (A to B, B to C) never meets itself.
    ExecutarTP(con_,
               fmt::format("UPDATE {0} SET {1} = -{2}{3} WHERE {4} AND {1} IN (SELECT CONTACTB FROM "
                           "TMPTROCAPLANO)",
                           t, coluna, NovaDe(t, coluna), setEstab, filtro.condicao),
               filtro.valores);
    // Restores the sign of the rows just negated. It takes any negative account within the filter,
    // so the column must hold none beforehand.
    ExecutarTP(con_,
               fmt::format("UPDATE {0} SET {1} = -{1} WHERE {2} AND {1} < 0", t, coluna, filtro.condicao),
               filtro.valores);
    return true;
}

// Rows that would share a key after the change, grouped, rows staying put first. Answers false when the
// column must be left as it is (an inconsistency was recorded: the swap will be undone).
bool ConversaoTrocaPlano::ResolverColisoes(const TnDadoTP& d, const std::string& coluna,
                                           const std::vector<std::string>& chave, bool moveEstab) {
    const auto t = TabelaDescritor(d);
    const auto e = MaiusculasTP(d.CampoEstab);
    const auto filtro = FiltroDoDescritor(con_, d, empresa_, "TT");
    std::string colunas, destinos, ordem;
    // For each key column, K is the value stored now and D the value after the change. Rows
    // without a pair come through the LEFT JOIN with a null M, so their D equals their K.
    for (std::size_t i = 0; i < chave.size(); ++i) {
        const auto& k = chave[i];
        std::string alvo = "TT." + k;
        if (k == coluna)
            alvo = "COALESCE(M.NOVACONTACTB, TT." + k + ")";
        else if (moveEstab && k == e)
            alvo = "COALESCE(M.CODIGOESTAB, TT." + k + ")";
        colunas += fmt::format("TT.{0} AS K{1}, ", k, i);
        destinos += (destinos.empty() ? "" : ", ") + alvo;
        ordem += fmt::format("{}X.D{}", ordem.empty() ? "" : ", ", i);
        colunas += fmt::format("{} AS D{}, ", alvo, i);
    }
    const auto valores = d.OnKeyVialation == ColisaoTrocaPlano::JuntarImplSaldoCtb
                             ? std::string("TT.NATUREZASALDO AS NATTP, TT.VALORSALDO AS VALTP, ")
                         : d.OnKeyVialation == ColisaoTrocaPlano::JuntarSaldoSocietario
                             ? std::string("TT.VALORDEB AS DEBTP, TT.VALORCRED AS CREDTP, ")
                             : std::string();
    // The window count groups rows by destination, not by present key. With 10 and 20 both going
    // to 30 and a row already at 30, the three come out as one group, ordered 30, 10, 20. If 30
    // itself moves to 40, its destination differs and it does not collide.
    auto rs = ConsultarTP(
        con_,
        fmt::format(
            "SELECT X.* FROM (SELECT {0}{1}M.CONTACTB AS VELHATP, M.NOVACONTACTB AS NOVATP, "
            "TT.{2} AS ESTABTP, COUNT(*) OVER (PARTITION BY {3}) AS QTDTP FROM {4} TT LEFT JOIN "
            "TMPTROCAPLANO M ON M.CONTACTB = TT.{5} WHERE {6}) X WHERE X.QTDTP > 1 ORDER BY {7}, CASE "
            "WHEN X.VELHATP IS NULL THEN 0 ELSE 1 END, X.VELHATP",
            colunas, valores, e.empty() ? chave.front() : e, destinos, t, coluna, filtro.condicao, ordem),
        filtro.valores);
    if (rs->IsEmpty()) return true;
    const auto n = chave.size();
    const auto idVelha = rs->IndiceColuna("VELHATP");
    const auto idNova = rs->IndiceColuna("NOVATP");
    const auto idEstab = rs->IndiceColuna("ESTABTP");
    // The separator keeps neighbouring values apart: 1 and 23 would otherwise read the same as 12
    // and 3.
    auto destinoDe = [&](std::size_t linha) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i)
            s += TextoValorTP(rs->Valor(linha, rs->IndiceColuna(fmt::format("D{}", i)))) + "\x1f";
        return s;
    };
    // Finds a row by its present key, because nothing has been renamed yet when the merges and
    // deletions run. The values are bound, so each statement addresses the row exactly as it was
    // read.
    auto chaveDe = [&](std::size_t linha) {
        std::string cond;
        ParametrosTP par;
        for (std::size_t i = 0; i < n; ++i) {
            cond += fmt::format("{}{} = :K{}", cond.empty() ? "" : " AND ", chave[i], i);
            par[fmt::format("K{}", i)] = rs->Valor(linha, rs->IndiceColuna(fmt::format("K{}", i)));
        }
        return std::make_pair(cond, par);
    };
    bool seguir = true;
    std::size_t i = 0;
    while (i < rs->RecordCount()) {
        // Rows of a group are adjacent because the query orders by the D columns, so the group
        // ends at the first different destination.
        std::size_t fim = i + 1;
        const auto grupo = destinoDe(i);
        while (fim < rs->RecordCount() && destinoDe(fim) == grupo)
            ++fim;
        const auto velha = [&](std::size_t l) { return rs->Valor(l, idVelha).AsInt64(); };
        const auto nova = [&](std::size_t l) { return rs->Valor(l, idNova).AsInt64(); };
        switch (d.OnKeyVialation) {
        case ColisaoTrocaPlano::Nenhuma: {
            // The first row may be one that stays put and has no old code to report. A group has
            // at least two rows, so the next one exists.
            const auto l = rs->Valor(i, idVelha).IsNull() ? i + 1 : i;
            throw fw::ENError(fmt::format("{}.{}: {}->{}\r\nJá existe um registro com a nova conta.", t,
                                          coluna, velha(l), nova(l)));
        }
        case ColisaoTrocaPlano::RegistrarInconsistencia:
            // The group's first row takes the key; each other one is a pair that collides.
            for (auto l = i + 1; l < fim; ++l)
                if (!rs->Valor(l, idVelha).IsNull()) {
                    std::optional<std::int64_t> estab;
                    if (!e.empty() && !rs->Valor(l, idEstab).IsNull())
                        estab = rs->Valor(l, idEstab).AsInt64();
                    RegistrarInconsistencia(d, velha(l), nova(l), estab);
                }
            // The loop goes on after this, so the remaining groups are recorded too and the user
            // gets the full list for the column at once.
            seguir = false;
            break;
        default: {
            // The first row of the group stays (the one already under the new code when there is one) and
            // takes the others' amounts where the table merges them; the others go.
            if (d.OnKeyVialation == ColisaoTrocaPlano::JuntarImplSaldoCtb) {
                fw::Decimal soma;
                const auto idNat = rs->IndiceColuna("NATTP");
                const auto idVal = rs->IndiceColuna("VALTP");
                // Amounts are stored without sign beside a nature of 1 or -1, so they are signed
                // before adding. 30 of nature 1 and 100 of nature -1 sum to -70, written back as
                // 70 with nature -1. A null nature counts as 1 and a null amount as zero.
                for (auto l = i; l < fim; ++l) {
                    const auto nat = rs->Valor(l, idNat).IsNull() ? 1 : rs->Valor(l, idNat).AsInt64();
                    const auto val =
                        rs->Valor(l, idVal).IsNull() ? fw::Decimal() : rs->Valor(l, idVal).AsDecimal();
                    soma += nat < 0 ? -val : val;
                }
                const auto natBase = rs->Valor(i, idNat).IsNull() ? 1 : rs->Valor(i, idNat).AsInt64();
                // A zero sum has no sign of its own, so the surviving row keeps its nature.
                const auto natureza = soma.Sign() == 0 ? natBase : (soma.Sign() > 0 ? 1 : -1);
                auto [cond, par] = chaveDe(i);
                // With this option a group that cancels out disappears: the surviving row goes
                // here and the others in the loop below.
                if (excluirSaldoZerado_ && soma.Sign() == 0) {
                    ExecutarTP(con_, fmt::format("DELETE FROM {} WHERE {}", t, cond), par);
                } else {
                    par["NATTP"] = Variant(natureza);
                    par["VALTP"] = Variant(soma.Abs());
                    ExecutarTP(
                        con_,
                        fmt::format("UPDATE {} SET NATUREZASALDO = :NATTP, VALORSALDO = :VALTP WHERE {}", t,
                                    cond),
                        par);
                }
            } else if (d.OnKeyVialation == ColisaoTrocaPlano::JuntarSaldoSocietario) {
                // Debits and credits are totalled apart and not netted: 50/20 and 10/40 give
                // 60/60.
                fw::Decimal deb, cred;
                for (auto l = i; l < fim; ++l) {
                    const auto& vd = rs->Valor(l, rs->IndiceColuna("DEBTP"));
                    const auto& vc = rs->Valor(l, rs->IndiceColuna("CREDTP"));
                    if (!vd.IsNull()) deb += vd.AsDecimal();
                    if (!vc.IsNull()) cred += vc.AsDecimal();
                }
                auto [cond, par] = chaveDe(i);
                par["DEBTP"] = Variant(deb);
                par["CREDTP"] = Variant(cred);
                ExecutarTP(
                    con_,
                    fmt::format("UPDATE {} SET VALORDEB = :DEBTP, VALORCRED = :CREDTP WHERE {}", t, cond),
                    par);
            }
            // These rows must be gone before the caller renames the column, or the update would
            // break the key.
            for (auto l = i + 1; l < fim; ++l) {
                auto [cond, par] = chaveDe(l);
                // The asset posting table that gives way goes with its lines.
                if (d.OnKeyVialation == ColisaoTrocaPlano::MoverPatTabelaCtbLcto &&
                    fw::RegistroEsquema::Instancia().Achar(kTabelaLinhasPatTP))
                    ExecutarTP(con_,
                               fmt::format("DELETE FROM {} WHERE CODIGOEMPRESA = :pEmpresa AND CONTACTB = "
                                           ":pContaTP",
                                           kTabelaLinhasPatTP),
                               {{"PEMPRESA", Variant(empresa_)}, {"PCONTATP", Variant(velha(l))}});
                ExecutarTP(con_, fmt::format("DELETE FROM {} WHERE {}", t, cond), par);
            }
        }
        }
        i = fim;
    }
    return seguir;
}

void ConversaoTrocaPlano::RegistrarInconsistencia(const TnDadoTP& d, std::int64_t velha, std::int64_t nova,
                                                  const std::optional<std::int64_t>& estab) {
    // The codes are padded to 20 digits, enough for any 64-bit value, so two different pairs
    // cannot run together into the same text.
    const auto chave = fmt::format("{}{:020}{:020}", TabelaDescritor(d), velha, nova);
    // The establishment is not part of the key: a pair that collides in several establishments, or
    // in more than one column, is listed once, with the first establishment met.
    if (inconsistencias_.count(chave)) return;
    inconsistencias_[chave] = LinhaInconsistenciaTrocaPlano(d.Tabela, velha, nova, estab);
}

} // namespace vorn
