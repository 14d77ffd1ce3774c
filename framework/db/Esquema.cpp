#include "framework/db/Esquema.h"

#include "framework/base/Hash.h"
#include "framework/base/Texto.h"
#include "framework/db/EscapesSQL.h"
#include "framework/db/IndicesRetirados.h"
#include "framework/db/LinhasPadrao.h"
#include "framework/db/LiteraisSQL.h"
#include "framework/db/MigracoesTabela.h"
#include "framework/db/RowSet.h"
#include "framework/db/TabelasOrdenadasPelaChave.h"
#include "framework/db/VersaoEsquema.h"

#include <algorithm>
#include <atomic>
#include <fmt/format.h>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace fw {

namespace {

constexpr std::string_view kSeparadorComandos = "-- ;;";

bool EhNomeSimples(std::string_view nome) {
    return EhIdentificadorSQL(nome) && nome.find('.') == std::string_view::npos;
}

std::string MinusculasAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

std::string Aspas(std::string_view texto) {
    return "\"" + TrechoParaMensagem(texto) + "\"";
}

// Calls f on every identifier of a declaration (trigger texts are code, not names).
template <class F> void ParaCadaNome(TabelaDef& t, F f) {
    f(t.nome);
    for (auto& c : t.colunas)
        f(c.nome);
    for (auto& c : t.chavePrimaria)
        f(c);
    for (auto& i : t.indices) {
        f(i.nome);
        for (auto& c : i.colunas)
            f(c);
    }
    for (auto& fk : t.chavesEstrangeiras) {
        f(fk.nome);
        for (auto& c : fk.colunas)
            f(c);
        f(fk.tabelaRef);
        for (auto& c : fk.colunasRef)
            f(c);
    }
    for (auto& g : t.gatilhos)
        f(g.nome);
}

void Normalizar(TabelaDef& t) {
    ParaCadaNome(t, [](std::string& nome) { nome = MaiusculasAscii(nome); });
}

bool EhNumeroLiteral(std::string_view s) {
    if (!s.empty() && s.front() == '-') s.remove_prefix(1);
    const auto ponto = s.find('.');
    const auto digitos = [](std::string_view p) {
        return !p.empty() && std::all_of(p.begin(), p.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (ponto == std::string_view::npos) return digitos(s);
    return digitos(s.substr(0, ponto)) && digitos(s.substr(ponto + 1));
}

// A quoted string is valid when quoting its content gives it back: every inner quote doubled, no NUL,
// valid UTF-8.
bool EhTextoLiteral(std::string_view s) {
    if (s.size() < 2 || s.front() != '\'' || s.back() != '\'') return false;
    std::string conteudo;
    const std::string_view dentro = s.substr(1, s.size() - 2);
    for (std::size_t i = 0; i < dentro.size(); ++i) {
        conteudo += dentro[i];
        if (dentro[i] == '\'' && i + 1 < dentro.size() && dentro[i + 1] == '\'') ++i;
    }
    try {
        return QuotarTexto(conteudo) == s;
    } catch (const EValorSQLInvalido&) {
        return false;
    }
}

bool EhPadraoValido(std::string_view s) {
    const std::string m = MaiusculasAscii(s);
    return EhNumeroLiteral(s) || EhTextoLiteral(s) || m == "NULL" || m == "CURRENT_DATE" ||
           m == "CURRENT_TIMESTAMP";
}

bool TemPadrao(const ColunaDef& c) {
    return c.padrao && MaiusculasAscii(*c.padrao) != "NULL";
}

void ValidarColuna(const TabelaDef& t, const ColunaDef& c) {
    const std::string nome = t.nome + "." + c.nome;
    if (c.padrao && !EhPadraoValido(*c.padrao))
        throw EEsquemaInvalido(fmt::format("Valor padrão inválido na coluna {}: {}", nome, Aspas(*c.padrao)));
    const bool tamanhoRuim =
        (c.tipo == TipoColuna::Texto && c.tamanho < 1) ||
        (c.tipo == TipoColuna::Decimal && (c.tamanho < 1 || c.escala < 0 || c.escala > c.tamanho));
    if (tamanhoRuim)
        throw EEsquemaInvalido(
            fmt::format("Tamanho inválido na coluna {}: ({}, {})", nome, c.tamanho, c.escala));
}

// Upper-case names, each checked before it can reach DDL.
TabelaDef Preparada(TabelaDef t) {
    ParaCadaNome(t, [](std::string& nome) {
        if (!EhNomeSimples(nome)) throw EEsquemaInvalido("Nome inválido no esquema: " + Aspas(nome));
        nome = MaiusculasAscii(nome);
    });
    for (const auto& c : t.colunas)
        ValidarColuna(t, c);
    return t;
}

template <class T> void Unir(std::vector<T>& base, std::vector<T>& extra) {
    for (auto& e : extra) {
        const bool existe =
            std::any_of(base.begin(), base.end(), [&](const T& b) { return b.nome == e.nome; });
        if (!existe) base.push_back(std::move(e));
    }
}

// Both already normalised. The owner prevails; between equals, the first.
TabelaDef Mesclada(TabelaDef primeira, TabelaDef segunda) {
    if (segunda.dono && !primeira.dono) std::swap(primeira, segunda);
    Unir(primeira.colunas, segunda.colunas);
    Unir(primeira.indices, segunda.indices);
    Unir(primeira.chavesEstrangeiras, segunda.chavesEstrangeiras);
    Unir(primeira.gatilhos, segunda.gatilhos);
    if (primeira.chavePrimaria.empty()) primeira.chavePrimaria = std::move(segunda.chavePrimaria);
    return primeira;
}

std::string Lista(const std::vector<std::string>& nomes) {
    std::string r;
    for (const auto& n : nomes)
        r += (r.empty() ? "" : ", ") + n;
    return r;
}

std::string TipoSQL(const ColunaDef& c, Dialeto d) {
    switch (c.tipo) {
    case TipoColuna::Integer:
        return "INTEGER";
    case TipoColuna::Bigint:
        return "BIGINT";
    case TipoColuna::Smallint:
    case TipoColuna::Boolean:
        return "SMALLINT";
    case TipoColuna::Decimal:
        return fmt::format("NUMERIC({},{})", c.tamanho, c.escala);
    case TipoColuna::Texto:
        return fmt::format("VARCHAR({})", c.tamanho);
    case TipoColuna::Memo:
        return "TEXT";
    case TipoColuna::Date:
        return "DATE";
    case TipoColuna::DateTime:
        return "TIMESTAMP";
    case TipoColuna::Blob:
        return d == Dialeto::PostgreSQL ? "BYTEA" : "BLOB";
    }
    throw EEsquemaInvalido(fmt::format("Tipo de coluna desconhecido: {}", c.nome));
}

std::string DefinicaoColuna(const ColunaDef& c, Dialeto d) {
    std::string s = c.nome + " " + TipoSQL(c, d);
    if (c.padrao) s += " DEFAULT " + *c.padrao;
    if (c.notNull) s += " NOT NULL";
    return s;
}

std::string DefinicaoChaveEstrangeira(const ChaveEstrangeiraDef& fk) {
    std::string s =
        fmt::format("CONSTRAINT {} FOREIGN KEY ({}) REFERENCES {}", fk.nome, Lista(fk.colunas), fk.tabelaRef);
    if (!fk.colunasRef.empty()) s += " (" + Lista(fk.colunasRef) + ")";
    if (fk.cascata) s += " ON DELETE CASCADE";
    return s;
}

// Types compared without regard to case and spaces.
std::string Compacto(std::string_view tipo) {
    std::string r;
    for (char c : MaiusculasAscii(tipo))
        if (c != ' ') r += c;
    return r;
}

// PostgreSQL's catalogue spelling written back as the DDL spelling.
std::string TipoPostgres(const RowSet& rs, std::size_t linha) {
    const std::string tipo = rs.Valor(linha, 1).AsString();
    const auto numero = [&](std::size_t coluna) { return rs.Valor(linha, coluna).AsInt64(); };
    if (tipo == "character varying")
        return rs.Valor(linha, 2).IsNull() ? "VARCHAR" : fmt::format("VARCHAR({})", numero(2));
    if (tipo == "numeric")
        return rs.Valor(linha, 3).IsNull() ? "NUMERIC" : fmt::format("NUMERIC({},{})", numero(3), numero(4));
    if (tipo == "timestamp without time zone") return "TIMESTAMP";
    return MaiusculasAscii(tipo);
}

struct ColunaBanco {
    std::string nome; // upper-case
    std::string tipo;
};

// The name must already be a plain identifier: it goes into the pragma text.
std::vector<ColunaBanco> LerColunas(Conexao& con, const std::string& tabela) {
    std::vector<ColunaBanco> r;
    if (con.GetDialeto() == Dialeto::PostgreSQL) {
        // From pg_catalog, in information_schema's spelling: the view costs milliseconds to plan on every
        // call, and savers ask on every new connection. By the name as stored (unquoted names are folded to
        // lower case, the only tables unquoted SQL reaches), so the catalogue's name index finds it: a
        // lower() of every name scanned the whole catalogue, which each live schema grows. The table's id
        // comes from a subquery (its name is unique in the schema): about half a join's planning, which
        // every new connection pays again.
        auto rs = con.ExecuteQuery(
            "SELECT a.attname::text, format_type(a.atttypid, NULL), CASE WHEN a.atttypid IN (1042, 1043) "
            "AND a.atttypmod > 0 THEN a.atttypmod - 4 END, CASE WHEN a.atttypid = 1700 AND a.atttypmod > 0 "
            "THEN ((a.atttypmod - 4) >> 16) & 65535 END, CASE WHEN a.atttypid = 1700 AND a.atttypmod > 0 "
            "THEN (a.atttypmod - 4) & 65535 END FROM pg_attribute a WHERE a.attrelid = (SELECT c.oid FROM "
            "pg_class c WHERE c.relnamespace = current_schema()::regnamespace AND c.relname = :pTabela AND "
            "c.relkind IN ('r', 'p', 'v', 'm', 'f')) AND a.attnum > 0 AND NOT a.attisdropped ORDER BY "
            "a.attnum",
            {MinusculasAscii(tabela)});
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            r.push_back({MaiusculasAscii(rs->Valor(i, 0).AsString()), TipoPostgres(*rs, i)});
        return r;
    }
    auto rs = con.ExecuteQuery("PRAGMA table_info(" + tabela + ")");
    const auto nome = rs->IndiceColuna("name"), tipo = rs->IndiceColuna("type");
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        r.push_back({MaiusculasAscii(rs->Valor(i, nome).AsString()), rs->Valor(i, tipo).AsString()});
    return r;
}

// What the current schema already holds, read once per run: a catalogue query per object kind instead of
// one per declared object, which on PostgreSQL's information_schema views is most of a fresh schema's cost.
// Names are kept in lower case: PostgreSQL folds unquoted names and SQLite compares them without case.
class Catalogo {
public:
    explicit Catalogo(Conexao& con) : con_(con) {
        if (con.GetDialeto() == Dialeto::PostgreSQL)
            LerPostgres();
        else
            LerSQLite();
    }

    bool TemTabela(const std::string& nome) const { return tabelas_.count(MinusculasAscii(nome)) > 0; }
    bool TemIndice(const std::string& nome) const { return indices_.count(MinusculasAscii(nome)) > 0; }
    bool TemGatilho(const std::string& nome, const std::string& tabela) const {
        return gatilhos_.count(Par(nome, tabela)) > 0;
    }
    // PostgreSQL: whether the trigger stands as the text whose mark it carries made it (enabled, calling the
    // function that text creates, with that function's body as the text has it).
    bool GatilhoComoDeclarado(const std::string& nome, const std::string& tabela, const std::string& marca,
                              const std::string& funcao, const std::string& corpo) const {
        const auto it = gatilhosPg_.find(Par(nome, tabela));
        if (it == gatilhosPg_.end() || it->second.marca != marca || !it->second.ativo ||
            it->second.funcao != MinusculasAscii(funcao))
            return false;
        const auto f = corpos_.find(it->second.funcao);
        return f != corpos_.end() && f->second == corpo;
    }
    // SQLite keeps foreign keys unnamed inside the table; they are never looked up there.
    bool TemChaveEstrangeira(const std::string& nome, const std::string& tabela) const {
        return chavesEstrangeiras_.count(Par(nome, tabela)) > 0;
    }
    std::vector<ColunaBanco> Colunas(const std::string& tabela) const { return LerColunas(con_, tabela); }
    // The primary key's columns in their order, upper-case; empty when the table has none.
    std::vector<std::string> Chave(const std::string& tabela) const {
        const auto it = chaves_.find(MinusculasAscii(tabela));
        return it == chaves_.end() ? std::vector<std::string>{} : it->second;
    }

    void TabelaCriada(const std::string& nome) { tabelas_.insert(MinusculasAscii(nome)); }
    void IndiceCriado(const std::string& nome) { indices_.insert(MinusculasAscii(nome)); }
    void GatilhoCriado(const std::string& nome, const std::string& tabela) {
        gatilhos_.insert(Par(nome, tabela));
    }
    // A function created or replaced in this run: later triggers compare against its new body.
    void FuncaoCriada(const std::string& funcao, const std::string& corpo) {
        corpos_[MinusculasAscii(funcao)] = corpo;
    }
    void ChaveEstrangeiraCriada(const std::string& nome, const std::string& tabela) {
        chavesEstrangeiras_.insert(Par(nome, tabela));
    }

private:
    using ParNomes = std::pair<std::string, std::string>;

    static ParNomes Par(const std::string& nome, const std::string& tabela) {
        return {MinusculasAscii(nome), MinusculasAscii(tabela)};
    }

    // From pg_catalog: the information_schema views cost tens of milliseconds to plan on every call, and
    // every connection that saves asks. Same objects: tables (plain, partitioned, foreign) and views,
    // indexes, user triggers, foreign keys of the current schema. The schema's relations are found by
    // their dependency on it (an index lookup): pg_class has no index by schema, and a scan of it reads
    // every schema's relations, which a database of many schemas (a test server's) makes the larger cost.
    // Indexes depend on their table, not on the schema.
    void LerPostgres() {
        Ler(std::string(kRelacoesDoEsquema) +
                "SELECT CAST(relkind AS text), lower(relname::text) FROM r WHERE relkind IN ('r', 'p', 'v', "
                "'f') "
                "UNION ALL SELECT CAST(x.relkind AS text), lower(x.relname::text) FROM r JOIN pg_index i ON "
                "i.indrelid = r.oid JOIN pg_class x ON x.oid = i.indexrelid WHERE x.relnamespace = "
                "current_schema()::regnamespace AND x.relkind IN ('i', 'I')",
            [&](const RowSet& rs, std::size_t i) {
                const std::string tipo = rs.Valor(i, 0).AsString();
                (tipo == "i" || tipo == "I" ? indices_ : tabelas_).insert(rs.Valor(i, 1).AsString());
            });
        Ler(std::string(kRelacoesDoEsquema) +
                "SELECT lower(t.tgname::text), lower(r.relname::text), coalesce(d.description, ''), "
                "CAST(t.tgenabled = 'O' AS integer), lower(p.proname::text), p.prosrc "
                "FROM r JOIN pg_trigger t ON t.tgrelid = r.oid JOIN pg_proc p ON p.oid = t.tgfoid "
                "LEFT JOIN pg_description d ON d.objoid = t.oid AND "
                "d.classoid = CAST('pg_trigger' AS regclass) AND d.objsubid = 0 "
                "WHERE NOT t.tgisinternal",
            [&](const RowSet& rs, std::size_t i) { LerGatilho(rs, i); });
        Ler("SELECT lower(k.conname::text), lower(c.relname::text) FROM pg_constraint k JOIN pg_class c ON "
            "c.oid = k.conrelid WHERE k.connamespace = current_schema()::regnamespace AND k.contype = 'f'",
            [&](const RowSet& rs, std::size_t i) {
                chavesEstrangeiras_.insert({rs.Valor(i, 0).AsString(), rs.Valor(i, 1).AsString()});
            });
        Ler(std::string(kRelacoesDoEsquema) +
                "SELECT lower(r.relname::text), upper(a.attname::text) FROM r JOIN pg_index i ON i.indrelid "
                "= "
                "r.oid JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = ANY (i.indkey) WHERE "
                "i.indisprimary ORDER BY 1, array_position(i.indkey::int2[], a.attnum)",
            [&](const RowSet& rs, std::size_t i) { LerColunaChave(rs, i); });
    }

    // The relations of the current schema, by their dependency on it (pg_depend's index by referenced
    // object).
    static constexpr const char* kRelacoesDoEsquema =
        "WITH r AS (SELECT c.oid, c.relkind, c.relname FROM pg_depend d JOIN pg_class c ON c.oid = d.objid "
        "WHERE d.classid = CAST('pg_class' AS regclass) AND d.refclassid = CAST('pg_namespace' AS regclass) "
        "AND d.refobjid = current_schema()::regnamespace AND d.objsubid = 0 AND c.relnamespace = "
        "current_schema()::regnamespace) ";

    void LerGatilho(const RowSet& rs, std::size_t i) {
        ParNomes par{rs.Valor(i, 0).AsString(), rs.Valor(i, 1).AsString()};
        auto funcao = rs.Valor(i, 4).AsString();
        corpos_[funcao] = rs.Valor(i, 5).AsString();
        gatilhosPg_[par] = {rs.Valor(i, 2).AsString(), rs.Valor(i, 3).AsInt() == 1, std::move(funcao)};
        gatilhos_.insert(std::move(par));
    }

    void LerColunaChave(const RowSet& rs, std::size_t i) {
        chaves_[rs.Valor(i, 0).AsString()].push_back(rs.Valor(i, 1).AsString());
    }

    void LerSQLite() {
        Ler("SELECT type, lower(name), lower(tbl_name) FROM sqlite_master",
            [&](const RowSet& rs, std::size_t i) {
                const std::string tipo = rs.Valor(i, 0).AsString(), nome = rs.Valor(i, 1).AsString();
                if (tipo == "table")
                    tabelas_.insert(nome);
                else if (tipo == "index")
                    indices_.insert(nome);
                else if (tipo == "trigger")
                    gatilhos_.insert({nome, rs.Valor(i, 2).AsString()});
            });
        Ler("SELECT lower(m.name), upper(p.name) FROM sqlite_master m JOIN pragma_table_info(m.name) p "
            "WHERE m.type = 'table' AND p.pk > 0 ORDER BY 1, p.pk",
            [&](const RowSet& rs, std::size_t i) { LerColunaChave(rs, i); });
    }

    template <class F> void Ler(const std::string& sql, F porLinha) {
        auto rs = con_.ExecuteQuery(sql);
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            porLinha(*rs, i);
    }

    Conexao& con_;
    std::set<std::string> tabelas_, indices_;
    std::set<ParNomes> gatilhos_, chavesEstrangeiras_;
    std::map<std::string, std::vector<std::string>> chaves_;
    struct GatilhoPg {
        std::string marca;
        bool ativo = false;
        std::string funcao;
    };
    std::map<ParNomes, GatilhoPg> gatilhosPg_;
    // The body of each function the schema's triggers call, by name.
    std::map<std::string, std::string> corpos_;
};

struct RegistroRetirados {
    std::mutex mutex;
    std::multimap<std::string, std::string> indices; // table -> index, upper-case
};

RegistroRetirados& Retirados() {
    static RegistroRetirados registro;
    return registro;
}

std::vector<std::string> IndicesRetirados(const std::string& tabela) {
    auto& r = Retirados();
    std::lock_guard lock(r.mutex);
    std::vector<std::string> nomes;
    const auto [inicio, fim] = r.indices.equal_range(tabela);
    for (auto it = inicio; it != fim; ++it)
        nomes.push_back(it->second);
    return nomes;
}

bool EhVazio(std::string_view s) {
    return std::all_of(s.begin(), s.end(), EhEspacoASCII);
}

std::string_view SemEspacosNasPontas(std::string_view s) {
    while (!s.empty() && EhEspacoASCII(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && EhEspacoASCII(s.back()))
        s.remove_suffix(1);
    return s;
}

// The statements of a trigger text, split at lines holding only the separator.
std::vector<std::string> Comandos(std::string_view texto) {
    std::vector<std::string> r;
    std::string atual;
    const auto fechar = [&] {
        if (!EhVazio(atual)) r.push_back(std::move(atual));
        atual.clear();
    };
    while (!texto.empty()) {
        const auto fim = texto.find('\n');
        const std::string_view linha = texto.substr(0, fim);
        texto = fim == std::string_view::npos ? std::string_view() : texto.substr(fim + 1);
        if (SemEspacosNasPontas(linha) == kSeparadorComandos) {
            fechar();
            continue;
        }
        atual.append(linha);
        atual += '\n';
    }
    fechar();
    return r;
}

class Garantidor {
public:
    Garantidor(Conexao& con, const LogEsquema& log)
        : con_(con), log_(log), dialeto_(con.GetDialeto()), pg_(dialeto_ == Dialeto::PostgreSQL),
          catalogo_(con) {}

    void Executar(const std::vector<TabelaDef>& tabelas) {
        for (const auto& t : tabelas)
            GarantirTabela(t);
        for (const auto& t : tabelas)
            RetirarIndices(t);
        for (const auto& t : tabelas)
            AjustarChave(t);
        for (const auto& t : tabelas)
            for (const auto& i : t.indices)
                GarantirIndice(t, i);
        // Added once every table exists, so the order of the declarations does not matter.
        if (pg_)
            for (const auto& t : tabelas)
                for (const auto& fk : t.chavesEstrangeiras)
                    GarantirChaveEstrangeira(t, fk);
        for (const auto& t : tabelas)
            for (const auto& g : t.gatilhos)
                RecriarGatilho(t, g);
    }

private:
    void Registrar(const std::string& mensagem) const {
        if (log_) log_(mensagem);
    }

    void GarantirTabela(const TabelaDef& t) {
        if (!catalogo_.TemTabela(t.nome)) {
            CriarTabela(t);
            return;
        }
        const auto existentes = catalogo_.Colunas(t.nome);
        for (const auto& c : t.colunas) {
            const auto it = std::find_if(existentes.begin(), existentes.end(),
                                         [&](const ColunaBanco& e) { return e.nome == c.nome; });
            if (it == existentes.end())
                AdicionarColuna(t, c);
            else if (Compacto(it->tipo) != Compacto(TipoSQL(c, dialeto_)))
                Registrar(fmt::format(
                    "Tipo diferente na coluna {}.{}: no banco {}, declarado {} (mantido o do banco)", t.nome,
                    c.nome, it->tipo, TipoSQL(c, dialeto_)));
        }
    }

    bool OrdenadaPelaChaveNoSQLite(const TabelaDef& t) const {
        return !pg_ && !t.chavePrimaria.empty() && OrdenadaPelaChave(t.nome);
    }

    void CriarTabela(const TabelaDef& t) {
        con_.ExecuteDirect(DDLTabela(t));
        catalogo_.TabelaCriada(t.nome);
        criadas_.insert(t.nome);
        Registrar("Tabela criada: " + t.nome);
    }

    std::string DDLTabela(const TabelaDef& t) const {
        std::vector<std::string> partes;
        for (auto c : t.colunas) {
            // SQLite would otherwise accept NULL in a key column.
            if (std::find(t.chavePrimaria.begin(), t.chavePrimaria.end(), c.nome) != t.chavePrimaria.end())
                c.notNull = true;
            partes.push_back(DefinicaoColuna(c, dialeto_));
        }
        if (!t.chavePrimaria.empty())
            partes.push_back(fmt::format("CONSTRAINT PK{} PRIMARY KEY ({})", t.nome, Lista(t.chavePrimaria)));
        // SQLite cannot add a foreign key later; PostgreSQL gets them after every table exists.
        if (!pg_)
            for (const auto& fk : t.chavesEstrangeiras)
                partes.push_back(DefinicaoChaveEstrangeira(fk));
        return fmt::format("CREATE TABLE {} ({}){}", t.nome, Lista(partes),
                           OrdenadaPelaChaveNoSQLite(t) ? " WITHOUT ROWID" : "");
    }

    // A retired index goes only from its own table, and only while no declaration of the table holds it.
    void RetirarIndices(const TabelaDef& t) {
        for (const auto& indice : IndicesRetirados(t.nome)) {
            const bool declarado = std::any_of(t.indices.begin(), t.indices.end(),
                                               [&](const IndiceDef& i) { return i.nome == indice; });
            if (declarado || !catalogo_.TemIndice(indice) || !IndiceDaTabela(indice, t.nome)) continue;
            con_.ExecuteDirect("DROP INDEX " + indice);
            Registrar("Índice removido: " + indice);
        }
    }

    bool IndiceDaTabela(const std::string& indice, const std::string& tabela) {
        const std::string sql =
            pg_ ? "SELECT 1 FROM pg_indexes WHERE schemaname = current_schema() AND lower(indexname) = "
                  ":pIndice "
                  "AND lower(tablename) = :pTabela"
                : "SELECT 1 FROM sqlite_master WHERE type = 'index' AND lower(name) = :pIndice AND "
                  "lower(tbl_name) = :pTabela";
        return con_.ExecuteQuery(sql, {MinusculasAscii(indice), MinusculasAscii(tabela)})->RecordCount() > 0;
    }

    // An existing table whose key differs from the declared one takes the declared key: PostgreSQL swaps the
    // constraint, SQLite rebuilds the table (as it does to store a table by its key). A table without a key
    // in the database is left as it is: its rows were never held to one.
    void AjustarChave(const TabelaDef& t) {
        if (criadas_.count(t.nome) || t.chavePrimaria.empty()) return;
        const auto guardada = catalogo_.Chave(t.nome);
        const bool mudou = !guardada.empty() && guardada != t.chavePrimaria;
        if (pg_) {
            if (mudou) TrocarChavePostgres(t);
            return;
        }
        const bool ordenar = OrdenadaPelaChaveNoSQLite(t) && !GuardadaPelaChave(t.nome);
        if (!ordenar && !mudou) return;
        if (!Reconstruir(t, ordenar ? "ordenada pela chave" : "mudada de chave")) return;
        if (ordenar) Registrar("Tabela ordenada pela chave: " + t.nome);
        if (mudou) RegistrarChave(t);
    }

    void RegistrarChave(const TabelaDef& t) {
        Registrar(fmt::format("Chave primária alterada: {} ({})", t.nome, Lista(t.chavePrimaria)));
    }

    void TrocarChavePostgres(const TabelaDef& t) {
        auto rs =
            con_.ExecuteQuery("SELECT conname::text FROM pg_constraint WHERE contype = 'p' AND conrelid = "
                              "(SELECT oid FROM pg_class WHERE relnamespace = current_schema()::regnamespace "
                              "AND relname = :pTabela)",
                              {MinusculasAscii(t.nome)});
        const std::string antiga = rs->Valor(0, 0).AsString();
        if (!EhNomeSimples(antiga)) throw EEsquemaInvalido("Nome inválido no banco: " + Aspas(antiga));
        con_.ExecuteDirect(
            fmt::format("ALTER TABLE {0} DROP CONSTRAINT {1}, ADD CONSTRAINT PK{0} PRIMARY KEY ({2})", t.nome,
                        antiga, Lista(t.chavePrimaria)));
        RegistrarChave(t);
    }

    // SQLite cannot change how a table is stored nor its key: the rows go to a temporary copy, the table is
    // created again as declared and takes them back, then its own indexes and triggers are created again from
    // their text. Only when every column in the database is declared, so that no value is lost.
    bool Reconstruir(const TabelaDef& t, std::string_view motivo) {
        const auto existentes = catalogo_.Colunas(t.nome);
        std::vector<std::string> colunas;
        for (const auto& e : existentes) {
            const bool declarada = std::any_of(t.colunas.begin(), t.colunas.end(),
                                               [&](const ColunaDef& c) { return c.nome == e.nome; });
            if (!declarada) {
                Registrar(fmt::format("Tabela {} não foi {}: a coluna {} não está declarada", t.nome, motivo,
                                      e.nome));
                return false;
            }
            colunas.push_back(e.nome);
        }
        // The declared triggers are created again with the others, after every table.
        auto dependentes = con_.ExecuteQuery(
            "SELECT sql, type, upper(name) FROM sqlite_master WHERE type IN ('index', 'trigger') AND "
            "lower(tbl_name) = :pTabela AND sql IS NOT NULL ORDER BY type",
            {MinusculasAscii(t.nome)});
        const auto declarado = [&](std::size_t i) {
            return dependentes->Valor(i, 1).AsString() == "trigger" &&
                   std::any_of(t.gatilhos.begin(), t.gatilhos.end(), [&](const GatilhoDef& g) {
                       return g.nome == dependentes->Valor(i, 2).AsString();
                   });
        };
        const std::string copia = "VORN_COPIA_" + t.nome, lista = Lista(colunas);
        con_.ExecuteDirect(fmt::format("CREATE TEMP TABLE {} AS SELECT {} FROM {}", copia, lista, t.nome));
        con_.ExecuteDirect("DROP TABLE " + t.nome);
        con_.ExecuteDirect(DDLTabela(t));
        con_.ExecuteDirect(fmt::format("INSERT INTO {0} ({1}) SELECT {1} FROM temp.{2} ORDER BY {3}", t.nome,
                                       lista, copia, Lista(t.chavePrimaria)));
        con_.ExecuteDirect("DROP TABLE temp." + copia);
        for (std::size_t i = 0; i < dependentes->RecordCount(); ++i)
            if (!declarado(i)) con_.ExecuteDirect(dependentes->Valor(i, 0).AsString());
        return true;
    }

    bool GuardadaPelaChave(const std::string& tabela) {
        auto rs =
            con_.ExecuteQuery("SELECT wr FROM pragma_table_list WHERE schema = 'main' AND lower(name) = "
                              ":pTabela",
                              {MinusculasAscii(tabela)});
        return rs->RecordCount() > 0 && rs->Valor(0, 0).AsInt64() != 0;
    }

    void AdicionarColuna(const TabelaDef& t, ColunaDef c) {
        // The rows already there would have no value for it.
        const bool semValor = c.notNull && !TemPadrao(c);
        if (semValor) c.notNull = false;
        con_.ExecuteDirect(fmt::format("ALTER TABLE {} ADD COLUMN {}", t.nome, DefinicaoColuna(c, dialeto_)));
        if (semValor)
            Registrar(
                fmt::format("Coluna adicionada sem NOT NULL (não tem valor padrão): {}.{}", t.nome, c.nome));
        else
            Registrar(fmt::format("Coluna adicionada: {}.{}", t.nome, c.nome));
    }

    void GarantirIndice(const TabelaDef& t, const IndiceDef& i) {
        if (catalogo_.TemIndice(i.nome)) return;
        con_.ExecuteDirect(fmt::format("CREATE {}INDEX IF NOT EXISTS {} ON {} ({}){}",
                                       i.unico ? "UNIQUE " : "", i.nome, t.nome, Lista(i.colunas),
                                       i.onde.empty() ? "" : " WHERE " + i.onde));
        catalogo_.IndiceCriado(i.nome);
        Registrar("Índice criado: " + i.nome);
    }

    void GarantirChaveEstrangeira(const TabelaDef& t, const ChaveEstrangeiraDef& fk) {
        if (catalogo_.TemChaveEstrangeira(fk.nome, t.nome)) return;
        con_.ExecuteDirect(fmt::format("ALTER TABLE {} ADD {}", t.nome, DefinicaoChaveEstrangeira(fk)));
        catalogo_.ChaveEstrangeiraCriada(fk.nome, t.nome);
        // Part of the table when it was created just now.
        if (!criadas_.count(t.nome)) Registrar("Chave estrangeira criada: " + fk.nome);
    }

    // On PostgreSQL a trigger carries a digest of its text as its comment and is left alone when it stands
    // as that text made it: replacing a function and its trigger at every start took locks on the
    // entries' table and wrote the catalogue each time.
    void RecriarGatilho(const TabelaDef& t, const GatilhoDef& g) {
        const auto comandos = Comandos(pg_ ? g.postgres : g.sqlite);
        if (comandos.empty()) return;
        const bool existia = catalogo_.TemGatilho(g.nome, t.nome);
        const auto funcao = pg_ ? FuncaoDoGatilho(comandos) : std::nullopt;
        const auto marca = pg_ ? Sha1Texto(g.postgres) : std::string();
        if (existia && funcao &&
            catalogo_.GatilhoComoDeclarado(g.nome, t.nome, marca, funcao->nome, funcao->corpo))
            return;
        con_.ExecuteDirect(pg_ ? fmt::format("DROP TRIGGER IF EXISTS {} ON {}", g.nome, t.nome)
                               : fmt::format("DROP TRIGGER IF EXISTS {}", g.nome));
        for (const auto& sql : comandos)
            con_.ExecuteDirect(sql);
        if (funcao) {
            catalogo_.FuncaoCriada(funcao->nome, funcao->corpo);
            // The digest is hex digits only.
            con_.ExecuteDirect(fmt::format("COMMENT ON TRIGGER {} ON {} IS '{}'", g.nome, t.nome, marca));
        }
        catalogo_.GatilhoCriado(g.nome, t.nome);
        if (!existia) Registrar("Gatilho criado: " + g.nome);
    }

    struct FuncaoDeclarada {
        std::string nome;
        std::string corpo;
    };

    // The function a trigger's text creates (name and body between its $$ quotes), when the text is that
    // function and then the trigger; nullopt otherwise, and the trigger is then always made again.
    static std::optional<FuncaoDeclarada> FuncaoDoGatilho(const std::vector<std::string>& comandos) {
        static constexpr std::string_view kFuncao = "CREATE OR REPLACE FUNCTION ",
                                          kGatilho = "CREATE TRIGGER ";
        if (comandos.size() != 2) return std::nullopt;
        const std::string_view funcao = SemEspacosNasPontas(comandos[0]),
                               gatilho = SemEspacosNasPontas(comandos[1]);
        if (funcao.substr(0, kFuncao.size()) != kFuncao || gatilho.substr(0, kGatilho.size()) != kGatilho)
            return std::nullopt;
        const auto resto = funcao.substr(kFuncao.size());
        const auto nome = resto.substr(0, resto.find('('));
        const auto inicio = funcao.find("$$"), fim = funcao.rfind("$$");
        if (!EhNomeSimples(nome) || inicio == std::string_view::npos || fim <= inicio ||
            fim != funcao.size() - 2)
            return std::nullopt;
        return FuncaoDeclarada{std::string(nome), std::string(funcao.substr(inicio + 2, fim - inicio - 2))};
    }

    Conexao& con_;
    const LogEsquema& log_;
    Dialeto dialeto_;
    bool pg_;
    Catalogo catalogo_;
    std::set<std::string> criadas_;
};

} // namespace

namespace {

struct RegistroOrdenadas {
    std::mutex mutex;
    std::set<std::string> nomes; // upper-case
};

RegistroOrdenadas& Ordenadas() {
    static RegistroOrdenadas registro;
    return registro;
}

} // namespace

RegistrarOrdenadaPelaChave::RegistrarOrdenadaPelaChave(std::string_view tabela) {
    auto& r = Ordenadas();
    std::lock_guard lock(r.mutex);
    r.nomes.insert(MaiusculasAscii(tabela));
}

RegistrarIndiceRetirado::RegistrarIndiceRetirado(std::string_view tabela, std::string_view indice) {
    auto& r = Retirados();
    std::lock_guard lock(r.mutex);
    r.indices.emplace(MaiusculasAscii(tabela), MaiusculasAscii(indice));
}

bool OrdenadaPelaChave(std::string_view tabela) {
    auto& r = Ordenadas();
    std::lock_guard lock(r.mutex);
    return r.nomes.count(MaiusculasAscii(tabela)) > 0;
}

namespace {

// The registry's count of changes, outside its class so that only the callers that ask for it see its
// declaration (VersaoEsquema.h); changed under the registry's lock.
std::atomic<std::uint64_t> versaoRegistro{0};

} // namespace

std::uint64_t VersaoRegistroEsquema() {
    return versaoRegistro.load();
}

RegistroEsquema& RegistroEsquema::Instancia() {
    static RegistroEsquema registro;
    return registro;
}

RegistroEsquema::Marca RegistroEsquema::Registrar(TabelaDef tabela) {
    Normalizar(tabela);
    std::lock_guard lock(mutex_);
    const Marca marca = proxima_++;
    ++versaoRegistro;
    registros_.emplace(marca, tabela);
    const auto it = atuais_.find(tabela.nome);
    if (it != atuais_.end()) tabela = Mesclada(*it->second, std::move(tabela));
    versoes_.push_back(std::move(tabela));
    atuais_[versoes_.back().nome] = &versoes_.back();
    return marca;
}

void RegistroEsquema::Retirar(Marca marca) {
    std::lock_guard lock(mutex_);
    const auto retirado = registros_.find(marca);
    if (retirado == registros_.end()) return;
    const std::string nome = retirado->second.nome;
    registros_.erase(retirado);
    ++versaoRegistro;
    std::optional<TabelaDef> mesclada;
    for (const auto& [m, tabela] : registros_)
        if (tabela.nome == nome) mesclada = mesclada ? Mesclada(std::move(*mesclada), tabela) : tabela;
    if (!mesclada) {
        atuais_.erase(nome);
        return;
    }
    // Earlier versions stay where they are: pointers handed out never dangle.
    versoes_.push_back(std::move(*mesclada));
    atuais_[nome] = &versoes_.back();
}

const TabelaDef* RegistroEsquema::Achar(std::string_view nome) const {
    std::lock_guard lock(mutex_);
    const auto it = atuais_.find(MaiusculasAscii(nome));
    return it == atuais_.end() ? nullptr : it->second;
}

std::vector<TabelaDef> RegistroEsquema::Tabelas() const {
    std::lock_guard lock(mutex_);
    std::vector<TabelaDef> r;
    r.reserve(atuais_.size());
    for (const auto& [nome, tabela] : atuais_)
        r.push_back(*tabela);
    return r;
}

bool RegistroEsquema::ExisteColuna(std::string_view tabela, std::string_view coluna) const {
    const TabelaDef* t = Achar(tabela);
    if (!t) return false;
    const std::string nome = MaiusculasAscii(coluna);
    return std::any_of(t->colunas.begin(), t->colunas.end(),
                       [&](const ColunaDef& c) { return c.nome == nome; });
}

RegistrarTabela::RegistrarTabela(TabelaDef tabela)
    : marca_(RegistroEsquema::Instancia().Registrar(std::move(tabela))) {}

RegistrarTabela::~RegistrarTabela() {
    RegistroEsquema::Instancia().Retirar(marca_);
}

void GarantirEsquema(Conexao& con, const std::vector<TabelaDef>& tabelas, LogEsquema log) {
    std::vector<TabelaDef> prontas;
    prontas.reserve(tabelas.size());
    for (const auto& t : tabelas)
        prontas.push_back(Preparada(t));
    std::vector<std::string> nomes;
    for (const auto& t : prontas)
        nomes.push_back(MaiusculaASCII(t.nome));
    const auto migracoes = MigracoesDasTabelas(nomes);
    Transacao transacao(con);
    for (const auto& m : migracoes)
        if (m.antes) m.antes(con, log);
    Garantidor(con, log).Executar(prontas);
    for (const auto& m : migracoes)
        if (m.depois) m.depois(con, log);
    if (!nomes.empty()) GravarLinhasPadrao(con, nomes);
    transacao.Confirmar();
}

void GarantirEsquema(Conexao& con, LogEsquema log) {
    GarantirEsquema(con, RegistroEsquema::Instancia().Tabelas(), std::move(log));
}

std::vector<std::string> ColunasNoBanco(Conexao& con, std::string_view tabela) {
    std::vector<std::string> r;
    if (!EhNomeSimples(tabela)) return r;
    // Savers and link checks ask for every row they write: the catalogue is read once per connection.
    if (const auto* guardadas = con.ColunasGuardadas(tabela)) return *guardadas;
    for (auto& c : LerColunas(con, std::string(tabela)))
        r.push_back(std::move(c.nome));
    // A table not there yet is looked up again next time.
    if (!r.empty()) con.GuardarColunas(tabela, r);
    return r;
}

bool ColunaExisteNoBanco(Conexao& con, std::string_view tabela, std::string_view coluna) {
    if (!EhNomeSimples(coluna)) return false;
    const auto colunas = ColunasNoBanco(con, tabela);
    return std::find(colunas.begin(), colunas.end(), MaiusculasAscii(coluna)) != colunas.end();
}

bool ColunaTextoNoBanco(Conexao& con, std::string_view tabela, std::string_view coluna) {
    if (!EhNomeSimples(tabela) || !EhNomeSimples(coluna)) return false;
    const auto nome = MaiusculasAscii(coluna);
    for (const auto& c : LerColunas(con, std::string(tabela))) {
        if (c.nome != nome) continue;
        const auto tipo = Compacto(c.tipo);
        return tipo.starts_with("VARCHAR") || tipo.starts_with("CHAR") || tipo.starts_with("TEXT");
    }
    return false;
}

} // namespace fw
