// Stored balances: the day's and the month's debit and credit totals per company, establishment, account and
// entry type (not running balances), in the national currency, per currency and per history. The balance
// engine reads them.
//
// Triggers on the entries (LCTOCTB) and the opening balances (IMPLSALDOCTB) keep them current row by row (on
// PostgreSQL an entry insert or delete once per statement, over its rows), so that typed entries and plain
// SQL leave them right: an entry's triggers keep the daily table exact and mark its month of the monthly
// table and its company's per-history balances, which their readers regroup first (SaldoCtbMensal.h,
// SaldoCtbMensalHist.h); bulk writers append their entries past the triggers and add them with one grouped
// upsert per table but the per-history one, which they mark for a rebuild on its next read (LoteSaldoCtb.h,
// SaldoCtbMensalHist.h); the rebuild utilities compute the same from scratch. The currency tables have
// triggers of their own, which fire only for entries in a currency. The rules every path follows:
// - an entry counts on each side that has an account, when its date, establishment, type and value are
//   filled; its history balance needs a history code, its currency balance a currency other than 0 and a
//   value in that currency;
// - an opening balance counts on the day of its DATASALDO, as a credit when NATUREZASALDO is -1 and as a
//   debit otherwise; currency 0 goes to the national tables, any other to the currency tables;
// - a row whose debit and credit totals are both zero is not kept (a trigger on each table removes it), so
//   the stored rows are exactly the non-zero totals.

#include "entries/managerial_balances/LoteSaldoCtb.h"
#include "framework/data/UsosReferencia.h"
#include "framework/db/IndicesRetirados.h"
#include "framework/db/TabelasOrdenadasPelaChave.h"
#include "framework/siblings/DefinicaoColunas.h"

#include <fmt/format.h>

#include <cctype>
#include <string>
#include <vector>

namespace fw {
namespace {

using irmaos::ColunaTabela;
using irmaos::Obrigatoria;

const std::vector<std::string> kChaveSaldo{"CODIGOEMPRESA", "CODIGOESTAB", "CONTACTB", "DATASALDO",
                                           "TIPOLANCAMENTO"};
// The daily national table is written row by row in the order entries arrive, by date: a key led by the
// date keeps the pages a long write touches few, and serves the period reads without an index of its own.
const std::vector<std::string> kChaveSaldoDiaria{"CODIGOEMPRESA", "DATASALDO", "CODIGOESTAB", "CONTACTB",
                                                 "TIPOLANCAMENTO"};

bool EhSaldoDiario(const std::string& tabela) {
    return tabela == "SALDOCTB";
}

// The common key columns of a stored table, in its key's order; grouped writes group in it, so that their
// rows reach the table in the order it keeps them.
const std::vector<std::string>& ChaveBase(const std::string& tabela) {
    return EhSaldoDiario(tabela) ? kChaveSaldoDiaria : kChaveSaldo;
}

std::vector<ColunaDef> ColunasSaldo(std::vector<ColunaDef> extras) {
    std::vector<ColunaDef> colunas{
        Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint), Obrigatoria("CODIGOESTAB", TipoColuna::Smallint),
        Obrigatoria("CONTACTB", TipoColuna::Bigint), Obrigatoria("DATASALDO", TipoColuna::Date),
        Obrigatoria("TIPOLANCAMENTO", TipoColuna::Texto, 2)};
    for (auto& c : extras)
        colunas.push_back(std::move(c));
    colunas.push_back(Obrigatoria("VALORDEB", TipoColuna::Decimal, 18, 2));
    colunas.push_back(Obrigatoria("VALORCRED", TipoColuna::Decimal, 18, 2));
    return colunas;
}

std::string Juntar(const std::vector<std::string>& partes, const std::string& separador) {
    std::string r;
    for (const auto& p : partes)
        r += (r.empty() ? "" : separador) + p;
    return r;
}

// Removes the row an update left at zero on both sides.
GatilhoDef GatilhoZerado(const std::string& tabela, const std::vector<std::string>& chave) {
    const std::string nome = "TG_" + tabela + "_ZERO";
    const std::string funcao = "FN_" + tabela + "_ZERO";
    std::vector<std::string> igual;
    for (const auto& c : chave)
        igual.push_back(fmt::format("{0} = NEW.{0}", c));
    return {.nome = nome,
            .sqlite = fmt::format("CREATE TRIGGER {} AFTER UPDATE OF VALORDEB, VALORCRED ON {} "
                                  "WHEN NEW.VALORDEB = 0 AND NEW.VALORCRED = 0\n"
                                  "BEGIN\n  DELETE FROM {} WHERE {};\nEND",
                                  nome, tabela, tabela, Juntar(igual, " AND ")),
            .postgres =
                fmt::format("CREATE OR REPLACE FUNCTION {0}() RETURNS trigger LANGUAGE plpgsql AS $$\n"
                            "BEGIN\n  DELETE FROM {1} WHERE {2};\n  RETURN NULL;\nEND\n$$\n"
                            "-- ;;\n"
                            "CREATE TRIGGER {3} AFTER UPDATE OF VALORDEB, VALORCRED ON {1} FOR EACH ROW "
                            "WHEN (NEW.VALORDEB = 0 AND NEW.VALORCRED = 0) EXECUTE FUNCTION {0}()",
                            funcao, tabela, Juntar(igual, " AND "), nome)};
}

TabelaDef TabelaSaldo(std::string nome, std::vector<ColunaDef> extras) {
    std::vector<std::string> chave = ChaveBase(nome);
    for (const auto& c : extras)
        chave.push_back(c.nome);
    // Period totals read by company and date range first; the daily table's key already leads so. No index
    // on the account: a check of one account's use reads the company's days, as it read the date index
    // before; an index kept for it cost the per-row path most of what the key saves
    // (docs/decisions/entries-and-balances.md).
    std::vector<IndiceDef> indices;
    if (!EhSaldoDiario(nome))
        indices.push_back({.nome = "IX_" + nome + "_DATA", .colunas = {"CODIGOEMPRESA", "DATASALDO"}});
    auto zerado = GatilhoZerado(nome, chave);
    return {.nome = std::move(nome),
            .colunas = ColunasSaldo(std::move(extras)),
            .chavePrimaria = std::move(chave),
            .indices = std::move(indices),
            .gatilhos = {std::move(zerado)}};
}

// ---- What a row of LCTOCTB or IMPLSALDOCTB adds to one stored table ----

enum class Banco { SQLite, Postgres };

// Expressions over the row, written with "R." for the row (NEW or OLD).
struct Parcela {
    std::string tabela;
    std::vector<std::string> extras; // key columns beyond the common ones
    std::string estab, conta, data, tipo;
    std::vector<std::string> valoresExtras;
    std::string debito, credito;
    std::string condicao;
};

std::string PrimeiroDiaMes(const std::string& data, Banco b) {
    return b == Banco::SQLite ? fmt::format("date({}, 'start of month')", data)
                              : fmt::format("CAST(date_trunc('month', {}) AS DATE)", data);
}

std::string TrocarLinha(std::string texto, const std::string& linha) {
    for (std::size_t p = texto.find("R."); p != std::string::npos; p = texto.find("R.", p + linha.size())) {
        const bool inicio =
            p == 0 || !(std::isalnum(static_cast<unsigned char>(texto[p - 1])) || texto[p - 1] == '_');
        if (inicio) texto.replace(p, 2, linha + ".");
    }
    return texto;
}

// The upsert that adds the row's share (sinal -1 takes it away).
std::string Somar(const Parcela& p, const std::string& linha, int sinal, Banco b) {
    std::vector<std::string> colunas = kChaveSaldo;
    colunas.insert(colunas.end(), p.extras.begin(), p.extras.end());
    std::vector<std::string> valores{"R.CODIGOEMPRESA", p.estab, p.conta, p.data, p.tipo};
    valores.insert(valores.end(), p.valoresExtras.begin(), p.valoresExtras.end());
    const auto comSinal = [&](const std::string& v) { return sinal < 0 && v != "0" ? "-(" + v + ")" : v; };
    valores.push_back(comSinal(p.debito));
    valores.push_back(comSinal(p.credito));
    std::vector<std::string> todas = colunas;
    todas.push_back("VALORDEB");
    todas.push_back("VALORCRED");
    // SQLite keeps decimals as doubles: its round() gives back the exact decimal sum.
    const auto soma = [&](const std::string& c) {
        return b == Banco::SQLite ? fmt::format("{0} = round({1}.{0} + excluded.{0}, 2)", c, p.tabela)
                                  : fmt::format("{0} = {1}.{0} + EXCLUDED.{0}", c, p.tabela);
    };
    return TrocarLinha(fmt::format("  INSERT INTO {} ({}) SELECT {} WHERE {}\n"
                                   "    ON CONFLICT ({}) DO UPDATE SET {}, {};\n",
                                   p.tabela, Juntar(todas, ", "), Juntar(valores, ", "), p.condicao,
                                   Juntar(colunas, ", "), soma("VALORDEB"), soma("VALORCRED")),
                       linha);
}

std::string ValorLcto(bool moeda) {
    return moeda ? "R.VALORLCTOMOEDA" : "R.VALORLCTOCTB";
}

// What an entry needs to count in a table, on either side.
std::string CondicaoLcto(bool historico, bool moeda) {
    return "R.DATALCTOCTB IS NOT NULL AND R.CODIGOESTAB IS NOT NULL AND R.TIPOLANCAMENTO IS NOT NULL AND " +
           ValorLcto(moeda) + " <> 0" + (historico ? " AND R.CODIGOHISTCTB IS NOT NULL" : "") +
           (moeda ? " AND R.CODIGOMOEDA <> 0" : "");
}

// The debit and the credit share of an entry in one table.
std::vector<Parcela> ParcelasLcto(const std::string& tabela, bool mensal, bool historico, bool moeda,
                                  Banco b) {
    const std::string data = mensal ? PrimeiroDiaMes("R.DATALCTOCTB", b) : "R.DATALCTOCTB";
    const std::string valor = ValorLcto(moeda);
    const std::string condicao = CondicaoLcto(historico, moeda);
    std::vector<std::string> extras, valoresExtras;
    if (historico) {
        extras.push_back("CODIGOHISTCTB");
        valoresExtras.push_back("R.CODIGOHISTCTB");
    }
    if (moeda) {
        extras.push_back("CODIGOMOEDA");
        valoresExtras.push_back("R.CODIGOMOEDA");
    }
    Parcela deb{tabela,
                extras,
                "R.CODIGOESTAB",
                "R.CONTACTBDEB",
                data,
                "R.TIPOLANCAMENTO",
                valoresExtras,
                valor,
                "0",
                condicao + " AND R.CONTACTBDEB IS NOT NULL"};
    Parcela cred = deb;
    cred.conta = "R.CONTACTBCRED";
    cred.debito = "0";
    cred.credito = valor;
    cred.condicao = condicao + " AND R.CONTACTBCRED IS NOT NULL";
    return {deb, cred};
}

// An entry's per-row path keeps only the daily national table exact; the monthly and per-history tables are
// marked for their readers instead (MarcasLctoPg, MarcasLctoSQLite).
std::vector<Parcela> ParcelasLctoNacional(Banco b) {
    return ParcelasLcto("SALDOCTB", false, false, false, b);
}

// What an entry needs to mark its month, and its company's per-history balances.
std::string CondicaoMarcaMes() {
    return CondicaoLcto(false, false) + " AND (R.CONTACTBDEB IS NOT NULL OR R.CONTACTBCRED IS NOT NULL)";
}

std::string CondicaoMarcaHist() {
    return CondicaoLcto(true, false) + " AND (R.CONTACTBDEB IS NOT NULL OR R.CONTACTBCRED IS NOT NULL)";
}

// What an entry's per-row path leaves to the readers on PostgreSQL (an update's row; inserts and deletes mark
// once per statement): its month of the monthly table and its company's per-history balances, marked for
// regrouping (SaldoCtbMensal.h, SaldoCtbMensalHist.h). The per-history mark first takes that table as a bulk
// write does, so a rebuild running meanwhile waits for it.
std::string MarcasLctoPg(const std::string& linha) {
    const std::string historico = CondicaoMarcaHist();
    const std::string mes = fmt::format(
        "  INSERT INTO SALDOCTBMESDEFASADO (CODIGOEMPRESA, DATASALDO) SELECT R.CODIGOEMPRESA, {} WHERE {} ON "
        "CONFLICT (CODIGOEMPRESA, DATASALDO) DO NOTHING;\n",
        PrimeiroDiaMes("R.DATALCTOCTB", Banco::Postgres), CondicaoMarcaMes());
    const std::string marcaHist =
        "INSERT INTO SALDOCTBHISTDEFASADO (CODIGOEMPRESA) SELECT R.CODIGOEMPRESA WHERE " + historico +
        " ON CONFLICT (CODIGOEMPRESA) DO NOTHING;\n";
    return TrocarLinha(mes + fmt::format("  IF {} THEN\n    LOCK TABLE SALDOCTBMENSALHIST IN ROW EXCLUSIVE "
                                         "MODE;\n    {}  END IF;\n",
                                         historico, marcaHist),
                       linha);
}

// SQLite: the same marks as triggers of their own whose WHEN first looks for the mark, so that an entry of a
// month already marked (nearly every one) runs no statement for it; `quando` is the event's own condition
// (the bulk write's range left out), `linha` the row the mark is for (NEW or OLD).
std::vector<GatilhoDef> MarcasLctoSQLite(const std::string& sufixo, const std::string& evento,
                                         const std::string& quando, const std::string& linha) {
    struct Marca {
        std::string nome, existe, condicao, inserir;
    };
    const Marca marcas[] = {
        {"MES",
         "SELECT 1 FROM SALDOCTBMESDEFASADO M WHERE M.CODIGOEMPRESA = R.CODIGOEMPRESA AND M.DATASALDO = " +
             PrimeiroDiaMes("R.DATALCTOCTB", Banco::SQLite),
         CondicaoMarcaMes(),
         "INSERT INTO SALDOCTBMESDEFASADO (CODIGOEMPRESA, DATASALDO) VALUES (R.CODIGOEMPRESA, " +
             PrimeiroDiaMes("R.DATALCTOCTB", Banco::SQLite) +
             ") ON CONFLICT (CODIGOEMPRESA, DATASALDO) DO NOTHING"},
        {"HIST", "SELECT 1 FROM SALDOCTBHISTDEFASADO H WHERE H.CODIGOEMPRESA = R.CODIGOEMPRESA",
         CondicaoMarcaHist(),
         "INSERT INTO SALDOCTBHISTDEFASADO (CODIGOEMPRESA) VALUES (R.CODIGOEMPRESA) ON CONFLICT "
         "(CODIGOEMPRESA) DO NOTHING"},
    };
    std::vector<GatilhoDef> r;
    for (const auto& m : marcas) {
        const std::string nome = "TG_LCTOCTB_MARCA" + m.nome + "_" + sufixo;
        r.push_back(
            {.nome = nome,
             .sqlite = fmt::format("CREATE TRIGGER {} AFTER {} ON LCTOCTB WHEN NOT EXISTS ({}) AND {} "
                                   "AND {}\nBEGIN\n  {};\nEND",
                                   nome, evento, TrocarLinha(m.existe, linha), TrocarLinha(m.condicao, linha),
                                   quando, TrocarLinha(m.inserir, linha)),
             .postgres = ""});
    }
    return r;
}

// What a set of entries adds to one table (sinal -1 takes it away), grouped, as one insert of the grouped
// rows; SomarAgrupado makes it an upsert. Each entry is read once and paired with its debit (LADO 1) and its
// credit (LADO 2) side; `origem` names the entries as R and `filtro` narrows them.
std::vector<std::string> ChaveLcto(const std::string& tabela, bool moeda) {
    std::vector<std::string> chave = ChaveBase(tabela);
    if (moeda) chave.push_back("CODIGOMOEDA");
    return chave;
}

// The entries' sides as rows of one table's key with their DEB and CRED: each entry read once and paired
// with its debit (LADO 1) and its credit (LADO 2) side.
std::string LadosLcto(bool mensal, bool moeda, Banco b, const std::string& origem, const std::string& filtro,
                      int sinal) {
    const std::string valor = (sinal < 0 ? "-" : "") + ValorLcto(moeda);
    const std::string lados = fmt::format(
        "R.CODIGOEMPRESA, R.CODIGOESTAB, CASE WHEN S.LADO = 1 THEN R.CONTACTBDEB ELSE "
        "R.CONTACTBCRED END CONTACTB, {} DATASALDO, R.TIPOLANCAMENTO, {}CASE WHEN S.LADO = 1 THEN "
        "{} ELSE 0 END DEB, CASE WHEN S.LADO = 1 THEN 0 ELSE {} END CRED",
        mensal ? PrimeiroDiaMes("R.DATALCTOCTB", b) : "R.DATALCTOCTB", moeda ? "R.CODIGOMOEDA, " : "", valor,
        valor);
    return fmt::format("SELECT {} FROM {} CROSS JOIN (SELECT 1 LADO UNION ALL SELECT 2) S WHERE {} AND {}",
                       lados, origem, filtro, CondicaoLcto(false, moeda));
}

// The upsert's clause: a row already there takes the amounts added.
std::string AoConflitoSomar(const std::string& tabela, bool moeda, Banco b) {
    const auto soma = [&](const std::string& c) {
        return b == Banco::SQLite ? fmt::format("{0} = round({1}.{0} + excluded.{0}, 2)", c, tabela)
                                  : fmt::format("{0} = {1}.{0} + EXCLUDED.{0}", c, tabela);
    };
    return fmt::format(" ON CONFLICT ({}) DO UPDATE SET {}, {}", Juntar(ChaveLcto(tabela, moeda), ", "),
                       soma("VALORDEB"), soma("VALORCRED"));
}

// What a set of entries adds to one table (sinal -1 takes it away), grouped, as one insert of the grouped
// rows; SomarAgrupado makes it an upsert. `origem` names the entries as R and `filtro` narrows them.
std::string InserirAgrupado(const std::string& tabela, bool mensal, bool moeda, Banco b,
                            const std::string& origem, const std::string& filtro, int sinal) {
    return fmt::format(
        "INSERT INTO {0} ({1}, VALORDEB, VALORCRED) SELECT {1}, sum(DEB), sum(CRED) FROM ({2}) G "
        "WHERE CONTACTB IS NOT NULL GROUP BY {1} HAVING sum(DEB) <> 0 OR sum(CRED) <> 0",
        tabela, Juntar(ChaveLcto(tabela, moeda), ", "), LadosLcto(mensal, moeda, b, origem, filtro, sinal));
}

std::string SomarAgrupado(const std::string& tabela, bool mensal, bool moeda, Banco b,
                          const std::string& origem, const std::string& filtro, int sinal) {
    return InserirAgrupado(tabela, mensal, moeda, b, origem, filtro, sinal) +
           AoConflitoSomar(tabela, moeda, b);
}

// The same sum on SQLite, one side at a time: the conflict clause adds each side to its row as the per-row
// triggers do (the same rounding), where grouping first sorted every side of the set, which cost more than
// the upserts it saved. A side that takes its row to zero leaves it to the table's zero trigger, as the
// grouped sum's HAVING does. PostgreSQL cannot update one row twice in a statement: it keeps the grouping.
// The national daily table's sides go in its key's order: a large set reached its rows all over the table,
// which no longer stays in the processor's caches, and the sort costs less than that (the monthly tables are
// small, the currency ones hold few entries).
std::string SomarPorLado(const std::string& tabela, bool mensal, bool moeda, const std::string& origem,
                         const std::string& filtro) {
    const std::string chave = Juntar(ChaveLcto(tabela, moeda), ", ");
    return fmt::format("INSERT INTO {0} ({1}, VALORDEB, VALORCRED) SELECT {1}, DEB, CRED FROM ({2}) G WHERE "
                       "CONTACTB IS NOT NULL{3}{4}",
                       tabela, chave, LadosLcto(mensal, moeda, Banco::SQLite, origem, filtro, 1),
                       mensal || moeda ? "" : " ORDER BY " + chave,
                       AoConflitoSomar(tabela, moeda, Banco::SQLite));
}

std::vector<Parcela> ParcelasLctoMoeda(Banco b) {
    std::vector<Parcela> r;
    for (auto parte : {ParcelasLcto("SALDOCTBMOEDA", false, false, true, b),
                       ParcelasLcto("SALDOCTBMOEDAMENSAL", true, false, true, b)})
        r.insert(r.end(), parte.begin(), parte.end());
    return r;
}

Parcela ParcelaImpl(const std::string& tabela, bool mensal, bool moeda, Banco b) {
    Parcela p{.tabela = tabela,
              .estab = "R.CODIGOESTAB",
              .conta = "R.CONTACTB",
              .data = mensal ? PrimeiroDiaMes("R.DATASALDO", b) : "R.DATASALDO",
              .tipo = "R.TIPOLANCAMENTO",
              .debito = "CASE WHEN R.NATUREZASALDO = -1 THEN 0 ELSE R.VALORSALDO END",
              .credito = "CASE WHEN R.NATUREZASALDO = -1 THEN R.VALORSALDO ELSE 0 END",
              .condicao = std::string("R.DATASALDO IS NOT NULL AND R.VALORSALDO <> 0 AND R.CODIGOMOEDA ") +
                          (moeda ? "<> 0" : "= 0")};
    if (moeda) {
        p.extras = {"CODIGOMOEDA"};
        p.valoresExtras = {"R.CODIGOMOEDA"};
    }
    return p;
}

std::vector<Parcela> ParcelasImplSaldo(Banco b) {
    return {ParcelaImpl("SALDOCTB", false, false, b), ParcelaImpl("SALDOCTBMENSAL", true, false, b),
            ParcelaImpl("SALDOCTBMOEDA", false, true, b), ParcelaImpl("SALDOCTBMOEDAMENSAL", true, true, b)};
}

std::string Corpo(const std::vector<Parcela>& parcelas, const std::string& linha, int sinal, Banco b) {
    std::string r;
    for (const auto& p : parcelas)
        r += Somar(p, linha, sinal, b);
    return r;
}

// Insert, update (of the columns the balances read) and delete triggers of a source table.
std::vector<GatilhoDef> GatilhosFonte(const std::string& tabela, const std::string& colunasLidas,
                                      std::vector<Parcela> (*parcelas)(Banco)) {
    const auto lite = parcelas(Banco::SQLite);
    const auto pg = parcelas(Banco::Postgres);
    const std::string funcao = "FN_" + tabela + "_SALDO";
    const std::string criarFuncao =
        fmt::format("CREATE OR REPLACE FUNCTION {}() RETURNS trigger LANGUAGE plpgsql AS $$\n"
                    "BEGIN\n"
                    "  IF TG_OP <> 'INSERT' THEN\n{}  END IF;\n"
                    "  IF TG_OP <> 'DELETE' THEN\n{}  END IF;\n"
                    "  RETURN NULL;\n"
                    "END\n$$\n-- ;;\n",
                    funcao, Corpo(pg, "OLD", -1, Banco::Postgres), Corpo(pg, "NEW", 1, Banco::Postgres));
    struct Evento {
        std::string sufixo, sqliteEvento, pgEvento, corpo;
    };
    const Evento eventos[] = {
        {"INS", "INSERT", "INSERT", Corpo(lite, "NEW", 1, Banco::SQLite)},
        {"UPD", "UPDATE OF " + colunasLidas, "UPDATE OF " + colunasLidas,
         Corpo(lite, "OLD", -1, Banco::SQLite) + Corpo(lite, "NEW", 1, Banco::SQLite)},
        {"DEL", "DELETE", "DELETE", Corpo(lite, "OLD", -1, Banco::SQLite)},
    };
    std::vector<GatilhoDef> r;
    for (const auto& e : eventos) {
        const std::string nome = "TG_" + tabela + "_SALDO_" + e.sufixo;
        r.push_back({.nome = nome,
                     .sqlite = fmt::format("CREATE TRIGGER {} AFTER {} ON {}\nBEGIN\n{}END", nome,
                                           e.sqliteEvento, tabela, e.corpo),
                     .postgres = criarFuncao + fmt::format("CREATE TRIGGER {} AFTER {} ON {} FOR EACH ROW "
                                                           "EXECUTE FUNCTION {}()",
                                                           nome, e.pgEvento, tabela, funcao)});
    }
    return r;
}

// An entry appended by an open bulk write (a SALDOCTBLOTE row holding its company and key) skips the per-row
// path: the bulk write adds all of its entries at the end with one grouped statement per table.
std::string Adiado(const std::string& linha) {
    return vorn::NoLoteAbertoSaldoCtb(linha);
}

// PostgreSQL: the bulk write also names its range in a transaction-local setting (LoteSaldoCtb), so that a
// trigger's WHEN can leave the range's rows out before the row's event is even queued; a WHEN cannot read a
// table. The setting only ever names a range whose SALDOCTBLOTE row this transaction holds, and it goes back
// with that row (a rolled-back savepoint included); rows it does not name still reach the function, whose
// EXISTS stays the rule.
std::string ForaDoLoteAbertoPg(const std::string& linha) {
    const auto parte = [](int n, const char* tipo) {
        return fmt::format(
            "nullif(split_part(current_setting('{}', true), ',', {}), '')::{}", // sql-literal-ok: fixed name
            vorn::kConfigLoteSaldoCtb, n, tipo);
    };
    return TrocarLinha(fmt::format("(R.CODIGOEMPRESA = {} AND R.CHAVELCTOCTB BETWEEN {} AND {}) IS NOT TRUE",
                                   parte(1, "integer"), parte(2, "bigint"), parte(3, "bigint")),
                       linha);
}

// PostgreSQL, an insert of more rows than kLinhasInsercaoSimplesPg whose companies have no daily row on any
// of its days: the grouped rows go in by a plain insert, which skips the upsert's search for a row to add
// to (the daily write of a year's entries copied into empty days took 40 % less). Another session may add
// such a row meanwhile: the insert then fails on the key, inside its block, and the upsert adds to what is
// there. A smaller insert (a typed entry, a screen's save) keeps the upsert alone: after its first statements
// it finds rows on its days nearly always. The probe reads each company's range of the daily key.
constexpr int kLinhasInsercaoSimplesPg = 1'000;

std::string InserirDiasLivresPg(const std::string& linhas, const std::string& fora,
                                const std::string& inserir, const std::string& somar) {
    const std::string diasOcupados = fmt::format(
        "EXISTS (SELECT 1 FROM (SELECT R.CODIGOEMPRESA, min(R.DATALCTOCTB) DE, max(R.DATALCTOCTB) ATE FROM "
        "{0} WHERE {1} GROUP BY R.CODIGOEMPRESA) F CROSS JOIN LATERAL (SELECT 1 FROM SALDOCTB S WHERE "
        "S.CODIGOEMPRESA = F.CODIGOEMPRESA AND S.DATASALDO BETWEEN F.DE AND F.ATE LIMIT 1) X)",
        linhas, fora);
    return fmt::format(
        "  IF EXISTS (SELECT 1 FROM {0} OFFSET {1}) AND NOT {2} THEN\n"
        "    BEGIN\n      {3};\n    EXCEPTION WHEN unique_violation THEN\n      {4};\n    END;\n"
        "  ELSE\n    {4};\n  END IF;\n",
        linhas, kLinhasInsercaoSimplesPg, diasOcupados, inserir, somar);
}

// PostgreSQL: an insert or a delete of entries keeps the daily table and marks the readers' share once per
// statement, over the statement's rows (its transition table), with the same rules and in the same order as
// the per-row path: one grouped upsert and two marks instead of a function call and four statements per
// entry. An update keeps the per-row path: a trigger reading transition tables cannot name the columns it
// follows.
GatilhoDef GatilhoPorComandoPg(const std::string& nome, const std::string& evento,
                               const std::string& transicao, int sinal) {
    const std::string funcao = "FN_" + nome.substr(nome.find('_') + 1);
    const std::string linhas = transicao + " R";
    const std::string fora = "NOT " + Adiado("R");
    const std::string historico = CondicaoMarcaHist() + " AND " + fora;
    const std::string marcaMes = fmt::format(
        "  INSERT INTO SALDOCTBMESDEFASADO (CODIGOEMPRESA, DATASALDO) SELECT DISTINCT R.CODIGOEMPRESA, {} "
        "FROM {} WHERE {} AND {} ON CONFLICT (CODIGOEMPRESA, DATASALDO) DO NOTHING;\n",
        PrimeiroDiaMes("R.DATALCTOCTB", Banco::Postgres), linhas, CondicaoMarcaMes(), fora);
    const std::string marcaHist = fmt::format("  IF EXISTS (SELECT 1 FROM {0} WHERE {1}) THEN\n"
                                              "    LOCK TABLE SALDOCTBMENSALHIST IN ROW EXCLUSIVE MODE;\n"
                                              "    INSERT INTO SALDOCTBHISTDEFASADO (CODIGOEMPRESA) SELECT "
                                              "DISTINCT R.CODIGOEMPRESA FROM {0} WHERE {1} "
                                              "ON CONFLICT (CODIGOEMPRESA) DO NOTHING;\n"
                                              "  END IF;\n",
                                              linhas, historico);
    // A statement of an open bulk write has every row in the range its setting names: the statements below
    // would each probe SALDOCTBLOTE for every row and find nothing to do.
    const std::string todasNoLote =
        fmt::format("  IF NOT EXISTS (SELECT 1 FROM {} WHERE {}) THEN\n    RETURN NULL;\n  END IF;\n", linhas,
                    ForaDoLoteAbertoPg("R"));
    // The groups in the daily key's order: a statement of many rows (an INSERT ... SELECT) then reaches the
    // key in its order instead of the hashed grouping's.
    const std::string inserir =
        InserirAgrupado("SALDOCTB", false, false, Banco::Postgres, linhas, fora, sinal) + " ORDER BY " +
        Juntar(ChaveLcto("SALDOCTB", false), ", ");
    const std::string somar = inserir + AoConflitoSomar("SALDOCTB", false, Banco::Postgres);
    const std::string diario =
        sinal > 0 ? InserirDiasLivresPg(linhas, fora, inserir, somar) : "  " + somar + ";\n";
    const std::string corpo = todasNoLote + diario + marcaMes + marcaHist;
    return {.nome = nome,
            .sqlite = "",
            .postgres =
                fmt::format("CREATE OR REPLACE FUNCTION {0}() RETURNS trigger LANGUAGE plpgsql AS $$\n"
                            "BEGIN\n{1}  RETURN NULL;\nEND\n$$\n-- ;;\n"
                            "CREATE TRIGGER {2} AFTER {3} ON LCTOCTB REFERENCING {4} TABLE AS {5} FOR "
                            "EACH STATEMENT EXECUTE FUNCTION {0}()",
                            funcao, corpo, nome, evento, sinal > 0 ? "NEW" : "OLD", transicao)};
}

constexpr const char* kMudouDeLote = "Lançamento de uma gravação em lote aberta não pode mudar de empresa ou "
                                     "de chave";

// The entries' triggers: the national tables on every entry, the currency tables in triggers of their own
// that fire only for an entry in a currency, and a guard against an entry leaving or entering a bulk write.
std::vector<GatilhoDef> GatilhosLctoCtb(const std::string& colunasLidas) {
    struct Grupo {
        std::string sufixo;
        std::vector<Parcela> lite, pg;
        // Extra conditions per event (SQLite WHEN, PostgreSQL WHEN); empty for none.
        std::string quandoIns, quandoUpd, quandoDel;
        // Whether the row also marks what it leaves to the readers.
        bool marca;
    };
    const auto corpo = [](const Grupo& g, const std::string& linha, int sinal, Banco b) {
        return Corpo(b == Banco::SQLite ? g.lite : g.pg, linha, sinal, b) +
               (g.marca && b == Banco::Postgres ? MarcasLctoPg(linha) : "");
    };
    const Grupo grupos[] = {
        {"SALDO", ParcelasLctoNacional(Banco::SQLite), ParcelasLctoNacional(Banco::Postgres), "", "", "",
         true},
        {"SALDOMOEDA", ParcelasLctoMoeda(Banco::SQLite), ParcelasLctoMoeda(Banco::Postgres),
         "NEW.CODIGOMOEDA <> 0", "(OLD.CODIGOMOEDA <> 0 OR NEW.CODIGOMOEDA <> 0)", "OLD.CODIGOMOEDA <> 0",
         false},
    };
    const auto juntarQuando = [](const std::vector<std::string>& partes) {
        std::vector<std::string> cheias;
        for (const auto& p : partes)
            if (!p.empty()) cheias.push_back(p);
        return Juntar(cheias, " AND ");
    };
    std::vector<GatilhoDef> r;
    for (const auto& g : grupos) {
        const std::string funcao = "FN_LCTOCTB_" + g.sufixo;
        const std::string criarFuncao =
            fmt::format("CREATE OR REPLACE FUNCTION {}() RETURNS trigger LANGUAGE plpgsql AS $$\n"
                        "BEGIN\n"
                        "  IF TG_OP <> 'INSERT' THEN\n    IF NOT {} THEN\n{}    END IF;\n  END IF;\n"
                        "  IF TG_OP <> 'DELETE' THEN\n    IF NOT {} THEN\n{}    END IF;\n  END IF;\n"
                        "  RETURN NULL;\n"
                        "END\n$$\n-- ;;\n",
                        funcao, Adiado("OLD"), corpo(g, "OLD", -1, Banco::Postgres), Adiado("NEW"),
                        corpo(g, "NEW", 1, Banco::Postgres));
        struct Evento {
            std::string sufixo, evento, quandoLite, quandoPg, corpo;
        };
        const Evento eventos[] = {
            {"INS", "INSERT", juntarQuando({g.quandoIns, "NOT " + Adiado("NEW")}),
             juntarQuando({g.quandoIns, ForaDoLoteAbertoPg("NEW")}), corpo(g, "NEW", 1, Banco::SQLite)},
            {"UPD", "UPDATE OF " + colunasLidas,
             juntarQuando({g.quandoUpd, "NOT " + Adiado("OLD"), "NOT " + Adiado("NEW")}),
             juntarQuando(
                 {g.quandoUpd, "(" + ForaDoLoteAbertoPg("OLD") + " OR " + ForaDoLoteAbertoPg("NEW") + ")"}),
             corpo(g, "OLD", -1, Banco::SQLite) + corpo(g, "NEW", 1, Banco::SQLite)},
            {"DEL", "DELETE", juntarQuando({g.quandoDel, "NOT " + Adiado("OLD")}),
             juntarQuando({g.quandoDel, ForaDoLoteAbertoPg("OLD")}), corpo(g, "OLD", -1, Banco::SQLite)},
        };
        for (const auto& e : eventos) {
            const std::string nome = "TG_LCTOCTB_" + g.sufixo + "_" + e.sufixo;
            const std::string sqlite =
                fmt::format("CREATE TRIGGER {} AFTER {} ON LCTOCTB WHEN {}\nBEGIN\n{}END", nome, e.evento,
                            e.quandoLite, e.corpo);
            if (g.marca) {
                const bool atualizacao = e.sufixo == "UPD";
                for (const std::string linha : {"OLD", "NEW"}) {
                    if (!atualizacao && (linha == "NEW") != (e.sufixo == "INS")) continue;
                    auto marcas = MarcasLctoSQLite(atualizacao ? e.sufixo + "_" + linha : e.sufixo, e.evento,
                                                   e.quandoLite, linha);
                    r.insert(r.end(), marcas.begin(), marcas.end());
                }
            }
            if (g.marca && e.sufixo != "UPD") {
                auto porComando = GatilhoPorComandoPg(nome, e.evento, e.sufixo == "INS" ? "NOVAS" : "ANTIGAS",
                                                      e.sufixo == "INS" ? 1 : -1);
                porComando.sqlite = sqlite;
                r.push_back(std::move(porComando));
                continue;
            }
            r.push_back(
                {.nome = nome,
                 .sqlite = sqlite,
                 .postgres =
                     criarFuncao +
                     fmt::format("CREATE TRIGGER {} AFTER {} ON LCTOCTB FOR EACH ROW {}EXECUTE FUNCTION {}()",
                                 nome, e.evento, e.quandoPg.empty() ? "" : "WHEN (" + e.quandoPg + ") ",
                                 funcao)});
        }
    }
    const std::string mudou = "OLD.CODIGOEMPRESA IS DISTINCT FROM NEW.CODIGOEMPRESA OR OLD.CHAVELCTOCTB IS "
                              "DISTINCT FROM NEW.CHAVELCTOCTB";
    r.push_back(
        {.nome = "TG_LCTOCTB_SALDOLOTE_UPD",
         .sqlite = fmt::format("CREATE TRIGGER TG_LCTOCTB_SALDOLOTE_UPD AFTER UPDATE OF CODIGOEMPRESA, "
                               "CHAVELCTOCTB ON LCTOCTB WHEN (OLD.CODIGOEMPRESA IS NOT NEW.CODIGOEMPRESA OR "
                               "OLD.CHAVELCTOCTB IS NOT NEW.CHAVELCTOCTB) AND {} <> {}\n"
                               "BEGIN\n  SELECT RAISE(ABORT, '{}');\nEND", // sql-literal-ok: fixed message
                               Adiado("OLD"), Adiado("NEW"), kMudouDeLote),
         .postgres = fmt::format("CREATE OR REPLACE FUNCTION FN_LCTOCTB_SALDOLOTE() RETURNS trigger LANGUAGE "
                                 "plpgsql AS $$\nBEGIN\n  IF {} <> {} THEN\n"
                                 "    RAISE EXCEPTION '{}';\n" // sql-literal-ok: fixed message
                                 "  END IF;\n  RETURN NULL;\nEND\n$$\n-- ;;\n"
                                 "CREATE TRIGGER TG_LCTOCTB_SALDOLOTE_UPD AFTER UPDATE OF CODIGOEMPRESA, "
                                 "CHAVELCTOCTB ON LCTOCTB FOR EACH ROW WHEN ({}) EXECUTE FUNCTION "
                                 "FN_LCTOCTB_SALDOLOTE()",
                                 Adiado("OLD"), Adiado("NEW"), kMudouDeLote, mudou)});
    return r;
}

// The columns of the entries the triggers read; the journal-entry module owns the table.
TabelaDef LctoCtbLida() {
    return {.nome = "LCTOCTB",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CHAVELCTOCTB", TipoColuna::Bigint),
                        ColunaTabela("CODIGOESTAB", TipoColuna::Smallint),
                        ColunaTabela("DATALCTOCTB", TipoColuna::Date),
                        ColunaTabela("CONTACTBDEB", TipoColuna::Bigint),
                        ColunaTabela("CONTACTBCRED", TipoColuna::Bigint),
                        ColunaTabela("VALORLCTOCTB", TipoColuna::Decimal, 18, 2),
                        ColunaTabela("CODIGOHISTCTB", TipoColuna::Integer),
                        ColunaTabela("TIPOLANCAMENTO", TipoColuna::Texto, 2),
                        ColunaTabela("CODIGOMOEDA", TipoColuna::Smallint),
                        ColunaTabela("VALORLCTOMOEDA", TipoColuna::Decimal, 18, 2)},
            .chavePrimaria = {"CODIGOEMPRESA", "CHAVELCTOCTB"},
            // The currency rebuild reads only the entries in a currency; national entries never enter it.
            .indices = {{.nome = "IX_LCTOCTB_MOEDA",
                         .colunas = {"CODIGOEMPRESA", "DATALCTOCTB"},
                         .onde = "CODIGOMOEDA <> 0"},
                        // The day check reads the stored daily balances and, apart, the few entries they
                        // leave out for lack of an establishment or a type.
                        {.nome = "IX_LCTOCTB_SEMSALDO",
                         .colunas = {"CODIGOEMPRESA", "DATALCTOCTB"},
                         .onde = "CODIGOESTAB IS NULL OR TIPOLANCAMENTO IS NULL"}},
            .gatilhos =
                GatilhosLctoCtb("CODIGOEMPRESA, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, CONTACTBCRED, "
                                "VALORLCTOCTB, TIPOLANCAMENTO, CODIGOHISTCTB, CODIGOMOEDA, VALORLCTOMOEDA"),
            .dono = false};
}

// The columns of the opening balances the triggers read; the opening-balance module owns the table.
TabelaDef ImplSaldoCtbLida() {
    auto tipo = Obrigatoria("TIPOLANCAMENTO", TipoColuna::Texto, 2);
    tipo.padrao = "'LN'";
    return {.nome = "IMPLSALDOCTB",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOESTAB", TipoColuna::Smallint),
                        Obrigatoria("CODIGOMOEDA", TipoColuna::Smallint), tipo,
                        Obrigatoria("CONTACTB", TipoColuna::Bigint),
                        ColunaTabela("DATASALDO", TipoColuna::Date),
                        ColunaTabela("NATUREZASALDO", TipoColuna::Smallint),
                        ColunaTabela("VALORSALDO", TipoColuna::Decimal, 18, 2)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB", "CODIGOMOEDA", "TIPOLANCAMENTO", "CONTACTB"},
            .gatilhos = GatilhosFonte("IMPLSALDOCTB",
                                      "CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, CONTACTB, "
                                      "DATASALDO, NATUREZASALDO, VALORSALDO",
                                      &ParcelasImplSaldo),
            .dono = false};
}

// The bulk writes open: the keys of the entries a writer is appending to a company, which the per-row path
// leaves to the writer's grouped statements. A row lives only inside the writer's transaction.
TabelaDef SaldoCtbLote() {
    return {.nome = "SALDOCTBLOTE",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CHAVEINICIAL", TipoColuna::Bigint),
                        Obrigatoria("CHAVEFINAL", TipoColuna::Bigint)},
            .chavePrimaria = {"CODIGOEMPRESA", "CHAVEINICIAL"}};
}

// The companies whose per-history balances a bulk write left behind (SaldoCtbMensalHist.h).
TabelaDef SaldoCtbHistDefasado() {
    return {.nome = "SALDOCTBHISTDEFASADO",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint)},
            .chavePrimaria = {"CODIGOEMPRESA"}};
}

// The companies and months whose monthly national balances the per-row path left behind (SaldoCtbMensal.h).
TabelaDef SaldoCtbMesDefasado() {
    return {.nome = "SALDOCTBMESDEFASADO",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("DATASALDO", TipoColuna::Date)},
            .chavePrimaria = {"CODIGOEMPRESA", "DATASALDO"}};
}

constexpr const char* kFaixaDoLote =
    "R.CODIGOEMPRESA = :pEmpresa AND R.CHAVELCTOCTB BETWEEN :pInicio AND :pFim";

// What the entries of a bulk write's key range add to one table.
std::string SomarLote(const std::string& tabela, bool mensal, bool moeda, Banco b) {
    if (b == Banco::SQLite) return SomarPorLado(tabela, mensal, moeda, "LCTOCTB R", kFaixaDoLote);
    return SomarAgrupado(tabela, mensal, moeda, b, "LCTOCTB R", kFaixaDoLote, 1);
}

// SQLite, after the daily write into a table that had none of the range's days: the month :pMes's totals
// grouped from the daily rows of :pDe..:pAte (days of that month), which are then exactly the range's.
// Fewer rows than the entries' sides, read in the key's order, and no second read of the entries.
std::string SomarMesDosDiasLote() {
    const std::string chave = Juntar(ChaveLcto("SALDOCTBMENSAL", false), ", ");
    // SQLite keeps decimals as doubles: the sums are rounded back to cents.
    return fmt::format(
        "INSERT INTO SALDOCTBMENSAL ({0}, VALORDEB, VALORCRED) SELECT CODIGOEMPRESA, CODIGOESTAB, CONTACTB, "
        ":pMes, TIPOLANCAMENTO, round(sum(VALORDEB), 2), round(sum(VALORCRED), 2) FROM SALDOCTB WHERE "
        "CODIGOEMPRESA = :pEmpresa AND DATASALDO BETWEEN :pDe AND :pAte GROUP BY CODIGOEMPRESA, CODIGOESTAB, "
        "CONTACTB, TIPOLANCAMENTO HAVING round(sum(VALORDEB), 2) <> 0 OR round(sum(VALORCRED), 2) <> 0{1}",
        chave, AoConflitoSomar("SALDOCTBMENSAL", false, Banco::SQLite));
}

// The same as the rows of a table that has none of the range's days (or months): a plain insert, which
// skips the upsert's search for a row to add to.
vorn::ComandoLoteSaldoCtb ComandoLote(const std::string& tabela, bool mensal, Banco b) {
    const bool lite = b == Banco::SQLite;
    return {
        .somar = SomarLote(tabela, mensal, false, b),
        // SQLite's sum by side costs less than the grouped insert even into an empty range.
        .inserir =
            lite ? std::string() : InserirAgrupado(tabela, mensal, false, b, "LCTOCTB R", kFaixaDoLote, 1),
        .temLinhas = fmt::format("SELECT 1 FROM {} WHERE CODIGOEMPRESA = :pEmpresa AND DATASALDO BETWEEN "
                                 ":pDe AND :pAte LIMIT 1",
                                 tabela),
        .mensal = mensal,
        .mesDosDias = lite && mensal ? SomarMesDosDiasLote() : std::string(),
        // SQLite's sort of the sides holds up to the page cache's size in memory: a block of keys bounds it.
        .chavesPorComando = lite && !mensal ? 50'000 : 0};
}

} // namespace

static const RegistrarTabela registroSaldoCtb{TabelaSaldo("SALDOCTB", {})};
// The date index of the daily table's former key, which the date-first key made redundant.
static const RegistrarIndiceRetirado retiradoSaldoCtbData{"SALDOCTB", "IX_SALDOCTB_DATA"};
static const RegistrarTabela registroSaldoCtbMensal{TabelaSaldo("SALDOCTBMENSAL", {})};
static const RegistrarTabela registroSaldoCtbMensalHist{
    TabelaSaldo("SALDOCTBMENSALHIST", {Obrigatoria("CODIGOHISTCTB", TipoColuna::Integer)})};
static const RegistrarTabela registroSaldoCtbMoeda{
    TabelaSaldo("SALDOCTBMOEDA", {Obrigatoria("CODIGOMOEDA", TipoColuna::Smallint)})};
static const RegistrarTabela registroSaldoCtbMoedaMensal{
    TabelaSaldo("SALDOCTBMOEDAMENSAL", {Obrigatoria("CODIGOMOEDA", TipoColuna::Smallint)})};
// Every write of them is an upsert by the key: rows kept in the key's order spare each one the lookup from
// the key index into the table, and the table's pages.
static const RegistrarOrdenadaPelaChave ordenadaSaldoCtb{"SALDOCTB"};
static const RegistrarOrdenadaPelaChave ordenadaSaldoCtbMensal{"SALDOCTBMENSAL"};
static const RegistrarOrdenadaPelaChave ordenadaSaldoCtbMensalHist{"SALDOCTBMENSALHIST"};
static const RegistrarOrdenadaPelaChave ordenadaSaldoCtbMoeda{"SALDOCTBMOEDA"};
static const RegistrarOrdenadaPelaChave ordenadaSaldoCtbMoedaMensal{"SALDOCTBMOEDAMENSAL"};
static const RegistrarTabela registroLctoCtbLida{LctoCtbLida()};
static const RegistrarTabela registroImplSaldoCtbLida{ImplSaldoCtbLida()};
static const RegistrarTabela registroSaldoCtbLote{SaldoCtbLote()};
static const RegistrarTabela registroSaldoCtbHistDefasado{SaldoCtbHistDefasado()};
static const RegistrarTabela registroSaldoCtbMesDefasado{SaldoCtbMesDefasado()};

// Stored balances follow the entries, but one left behind would still name the account.
static const RegistrarUso usoSaldoCtbTabelasSaldoCtb{
    {.tipo = "CONTACTB",
     .tabela = "SALDOCTB",
     .colunas = "CODIGOEMPRESA;CONTACTB",
     .descricao = "saldos contábeis",
     .mensagem = "Não é possível excluir a conta: há saldos contábeis gravados nela!"}};
static const RegistrarUso usoSaldoCtbMensalTabelasSaldoCtb{
    {.tipo = "CONTACTB",
     .tabela = "SALDOCTBMENSAL",
     .colunas = "CODIGOEMPRESA;CONTACTB",
     .descricao = "saldos contábeis mensais",
     .mensagem = "Não é possível excluir a conta: há saldos contábeis mensais gravados nela!"}};
static const RegistrarUso usoSaldoCtbMoedaTabelasSaldoCtb{
    {.tipo = "CONTACTB",
     .tabela = "SALDOCTBMOEDA",
     .colunas = "CODIGOEMPRESA;CONTACTB",
     .descricao = "saldos contábeis em moeda funcional"}};

} // namespace fw

namespace vorn {

namespace {
fw::Banco BancoLoteSaldoCtb(fw::Dialeto dialeto) {
    return dialeto == fw::Dialeto::PostgreSQL ? fw::Banco::Postgres : fw::Banco::SQLite;
}
} // namespace

std::vector<ComandoLoteSaldoCtb> ComandosLoteSaldoCtb(fw::Dialeto dialeto) {
    const auto b = BancoLoteSaldoCtb(dialeto);
    return {fw::ComandoLote("SALDOCTB", false, b), fw::ComandoLote("SALDOCTBMENSAL", true, b)};
}

std::vector<std::string> ComandosLoteSaldoCtbMoeda(fw::Dialeto dialeto) {
    const auto b = BancoLoteSaldoCtb(dialeto);
    return {fw::SomarLote("SALDOCTBMOEDA", false, true, b),
            fw::SomarLote("SALDOCTBMOEDAMENSAL", true, true, b)};
}

std::string SqlLoteSaldoCtbTemMoeda(fw::Dialeto dialeto) {
    // Through the partial index of the entries in a currency, over the range's days: a company without them
    // costs one probe. SQLite is told the index; PostgreSQL, which has no statistics of the rows the bulk
    // write has just added, took the primary key's range instead and read every entry of it, so the key's
    // range is kept out of that index (+ 0) and only checked on the rows the partial index gives.
    const bool lite = dialeto == fw::Dialeto::SQLite;
    return fmt::format(
        "SELECT 1 FROM LCTOCTB{} WHERE CODIGOEMPRESA = :pEmpresa AND CODIGOMOEDA <> 0 AND "
        "DATALCTOCTB BETWEEN :pDe AND :pAte AND CHAVELCTOCTB{} BETWEEN :pInicio AND :pFim LIMIT 1",
        lite ? " INDEXED BY IX_LCTOCTB_MOEDA" : "", lite ? "" : " + 0");
}

} // namespace vorn
