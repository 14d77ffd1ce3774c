#include "tests/support/BancoTeste.h"

#include "framework/base/Hash.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fmt/format.h>
#include <map>
#include <mutex>
#include <random>
#include <unistd.h>
#include <vector>

namespace fw::teste {

namespace {

std::string UrlServidor() {
    const char* v = std::getenv("VORN_TEST_DB");
    std::string url = v ? v : "";
    return url.rfind("postgres", 0) == 0 ? url : std::string();
}

std::string NomeUnico(const char* prefixo) {
    static std::atomic<int> contador{0};
    std::random_device rd;
    return fmt::format("{}{}_{}_{:x}", prefixo, getpid(), contador++, rd() & 0xffffff);
}

std::string UrlDoSchema(const std::string& urlBase, const std::string& schema) {
    char sep = urlBase.find('?') == std::string::npos ? '?' : '&';
    return fmt::format("{}{}options=-csearch_path%3D{}%2Cpublic", urlBase, sep, schema);
}

// The declared tables as one text: two registries that give the same text make the same schema.
std::string TextoDasTabelas(const std::vector<TabelaDef>& tabelas) {
    std::string t;
    auto lista = [&t](const std::vector<std::string>& nomes) {
        for (const auto& n : nomes)
            t += n + ',';
        t += ';';
    };
    for (const auto& tab : tabelas) {
        t += "T " + tab.nome + ';';
        for (const auto& c : tab.colunas)
            t += fmt::format("{} {} {} {} {} {};", c.nome, static_cast<int>(c.tipo), c.tamanho, c.escala,
                             c.notNull, c.padrao.value_or("-"));
        lista(tab.chavePrimaria);
        for (const auto& i : tab.indices) {
            t += fmt::format("I {} {} {};", i.nome, i.unico, i.onde);
            lista(i.colunas);
        }
        for (const auto& f : tab.chavesEstrangeiras) {
            t += fmt::format("F {} {} {};", f.nome, f.tabelaRef, f.cascata);
            lista(f.colunas);
            lista(f.colunasRef);
        }
        for (const auto& g : tab.gatilhos)
            t += fmt::format("G {}\n{}\n{}\n", g.nome, g.sqlite, g.postgres);
    }
    return t;
}

// The key of a schema: the declared tables and the preparation's name.
std::string ChaveModelo(const std::vector<TabelaDef>& tabelas, const PreparoBanco* preparo) {
    return Sha1Texto(TextoDasTabelas(tabelas) + (preparo ? "\nP " + preparo->nome : std::string()));
}

// What every new database of a key gets: the declared tables, then the preparation's rows.
void Preparar(Conexao& con, const std::vector<TabelaDef>& tabelas, const PreparoBanco* preparo) {
    GarantirEsquema(con, tabelas);
    if (preparo) preparo->preencher(con);
}

// SQLite: one file per key, built once in the process; each test copies it.
class ModelosSQLite {
public:
    static ModelosSQLite& Instancia() {
        static ModelosSQLite modelos;
        return modelos;
    }

    void CopiarPara(const std::filesystem::path& destino, const PreparoBanco* preparo) {
        const auto tabelas = RegistroEsquema::Instancia().Tabelas();
        const auto chave = ChaveModelo(tabelas, preparo);
        std::lock_guard trava(mutex_);
        auto [it, novo] = modelos_.try_emplace(chave, pasta_.Caminho() / (chave + ".db"));
        if (novo) {
            try {
                auto con = Conexao::Abrir("sqlite:" + it->second.string());
                Preparar(*con, tabelas, preparo);
            } catch (...) {
                std::error_code ec;
                std::filesystem::remove(it->second, ec);
                modelos_.erase(it);
                throw;
            }
        }
        std::filesystem::copy_file(it->second, destino);
    }

private:
    ModelosSQLite() = default;

    std::mutex mutex_;
    PastaTemporaria pasta_;
    std::map<std::string, std::filesystem::path> modelos_;
};

// The structure of a schema as a digest: its relations with their columns, defaults and kinds, its
// constraints, triggers and functions, by name only (no object ids), so that two schemas made alike
// compare equal.
constexpr const char* kImpressaoSchema = R"(
SELECT md5(coalesce(string_agg(x, '|' ORDER BY x), '')) FROM (
  SELECT CAST(c.relkind AS text) || ' ' || c.relname || ' ' || coalesce(string_agg(a.attname || ' ' ||
         format_type(a.atttypid, a.atttypmod) || ' ' || CAST(a.attnotnull AS text) || ' ' ||
         coalesce(pg_get_expr(d.adbin, d.adrelid), ''), ',' ORDER BY a.attnum), '') AS x
    FROM pg_class c
    LEFT JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped
    LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum
   WHERE c.relnamespace = CAST(:pSchema AS regnamespace)
   GROUP BY c.oid, c.relkind, c.relname
  UNION ALL
  SELECT 'g ' || t.tgname || ' ' || c.relname || ' ' || CAST(t.tgenabled AS text)
    FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid
   WHERE c.relnamespace = CAST(:pSchema AS regnamespace) AND NOT t.tgisinternal
  UNION ALL
  SELECT 'k ' || conname || ' ' || CAST(contype AS text) FROM pg_constraint
   WHERE connamespace = CAST(:pSchema AS regnamespace)
  UNION ALL
  SELECT 'f ' || proname || ' ' || md5(prosrc) FROM pg_proc WHERE pronamespace = CAST(:pSchema AS regnamespace)
) s)";

// The positions (from 1) of the comma-separated tables of a schema that differ from what they should hold:
// for each table, "rows/xid", its number of rows and the transaction that wrote them all (empty when
// unknown). A table that never held a row has no page on disk and is not looked into; a table that should
// be empty is dirty when it has a row; the others when their count differs or a row was written by
// another transaction (a changed or added row carries the transaction that wrote it).
constexpr const char* kFuncaoSujas = R"(
CREATE FUNCTION pg_temp.vorn_sujas(esquema text, tabelas text, esperado text) RETURNS SETOF integer
LANGUAGE plpgsql AS $$
DECLARE
  t record;
  tem boolean;
  linhas bigint;
BEGIN
  FOR t IN SELECT n.pos, c.relname, pg_relation_size(c.oid) AS tamanho,
                  CAST(split_part(e.valor, '/', 1) AS bigint) AS esperadas, split_part(e.valor, '/', 2) AS xid
             FROM unnest(string_to_array(tabelas, ',')) WITH ORDINALITY AS n(nome, pos)
             JOIN unnest(string_to_array(esperado, ',')) WITH ORDINALITY AS e(valor, pos) ON e.pos = n.pos
             JOIN pg_class c ON c.relname = lower(n.nome) AND c.relnamespace = CAST(esquema AS regnamespace)
            ORDER BY n.pos LOOP
    IF t.esperadas = 0 THEN
      IF t.tamanho > 0 THEN
        EXECUTE format('SELECT EXISTS (SELECT 1 FROM %I.%I)', esquema, t.relname) INTO tem;
        IF tem THEN RETURN NEXT t.pos; END IF;
      END IF;
    ELSIF t.xid = '' OR t.tamanho = 0 THEN
      RETURN NEXT t.pos;
    ELSE
      EXECUTE format('SELECT count(*), coalesce(bool_or(CAST(CAST(xmin AS text) AS bigint) <> %s), false) '
                     'FROM %I.%I', t.xid, esquema, t.relname) INTO linhas, tem;
      IF tem OR linhas <> t.esperadas THEN RETURN NEXT t.pos; END IF;
    END IF;
  END LOOP;
END $$)";

// PostgreSQL: per key, schemas built once and handed to one test at a time. A schema given back is put
// back as built when its structure is unchanged: the tables whose rows differ from the model's emptied with
// triggers and foreign keys off, the rows it was built with copied back from a kept copy, its sequences set
// back (those made during the test dropped). Otherwise it is dropped. A table is told unchanged by its
// count of rows and the transaction that last copied them back, so a test pays for what it wrote only.
class PoolPostgres {
public:
    static PoolPostgres& Instancia(const std::string& urlBase) {
        static PoolPostgres pool(urlBase);
        return pool;
    }

    ~PoolPostgres() {
        try {
            for (const auto& [chave, m] : modelos_) {
                for (const auto& s : m.livres)
                    Sql("DROP SCHEMA IF EXISTS " + s + " CASCADE");
                if (!m.copia.empty()) Sql("DROP SCHEMA IF EXISTS " + m.copia + " CASCADE");
            }
        } catch (...) {
            // A leftover schema is harmless in a throwaway test cluster.
        }
    }

    // A schema made for the key, and the key to give it back with.
    std::pair<std::string, std::string> Tomar(const PreparoBanco* preparo) {
        const auto tabelas = RegistroEsquema::Instancia().Tabelas();
        auto chave = ChaveModelo(tabelas, preparo);
        std::lock_guard trava(mutex_);
        auto& m = modelos_[chave];
        if (!m.livres.empty()) {
            auto s = std::move(m.livres.back());
            m.livres.pop_back();
            return {s, chave};
        }
        return {Construir(m, tabelas, preparo), chave};
    }

    void Devolver(const std::string& schema, const std::string& chave) {
        std::lock_guard trava(mutex_);
        auto& m = modelos_.at(chave);
        try {
            RestaurarSequencias(schema, m);
            if (Impressao(schema) != m.impressao) {
                Descartar(schema);
                return;
            }
            Restaurar(schema, m);
            m.livres.push_back(schema);
        } catch (...) {
            try {
                Descartar(schema);
            } catch (...) {
                // As above: harmless in the test cluster.
            }
        }
    }

private:
    struct Sequencia {
        std::string nome;
        std::int64_t valor = 0;
        bool chamada = false;
    };
    struct Modelo {
        std::string impressao;
        std::vector<std::string> tabelas;
        // The rows of each table when the first schema was built (0 for most).
        std::vector<std::int64_t> linhas;
        // A schema holding a copy of the tables that had rows then.
        std::string copia;
        std::vector<Sequencia> sequencias;
        std::vector<std::string> livres;
    };

    explicit PoolPostgres(std::string urlBase)
        : urlBase_(std::move(urlBase)), admin_(Conexao::Abrir(urlBase_)) {}

    void Sql(const std::string& sql) { admin_->ExecuteDirect(sql); }
    std::unique_ptr<RowSet> Consulta(const std::string& sql) { return ExecutarSQL(*admin_, sql); }

    void Descartar(const std::string& schema) {
        xids_.erase(schema);
        Sql("DROP SCHEMA IF EXISTS " + schema + " CASCADE");
    }

    std::string Impressao(const std::string& schema) {
        return ExecutarSQL(*admin_, kImpressaoSchema, {Variant(schema)})->Valor(0, 0).AsString();
    }

    std::vector<std::string> NomesSequencias(const std::string& schema) {
        const auto linhas = ExecutarSQL(*admin_,
                                        "SELECT relname FROM pg_class WHERE relkind = 'S' AND "
                                        "relnamespace = CAST(:pSchema AS regnamespace)",
                                        {Variant(schema)});
        std::vector<std::string> nomes;
        for (const auto& linha : linhas->Linhas())
            nomes.push_back(linha.at(0).AsString());
        return nomes;
    }

    std::vector<Sequencia> LerSequencias(const std::string& schema) {
        std::vector<Sequencia> lidas;
        for (auto& nome : NomesSequencias(schema)) {
            const auto v = Consulta(fmt::format("SELECT last_value, is_called FROM {}.{}", schema, nome));
            lidas.push_back({std::move(nome), v->Valor(0, 0).AsInt64(), v->Valor(0, 1).AsBool()});
        }
        return lidas;
    }

    static std::string SetVal(const std::string& schema, const Sequencia& s) {
        return fmt::format("setval('{}.{}', {}, {})", schema, s.nome, s.valor, s.chamada ? "true" : "false");
    }

    // Every sequence set back in one statement; one the test made is dropped.
    void RestaurarSequencias(const std::string& schema, const Modelo& m) {
        std::string valores;
        for (const auto& nome : NomesSequencias(schema)) {
            auto it = std::find_if(m.sequencias.begin(), m.sequencias.end(),
                                   [&](const Sequencia& s) { return s.nome == nome; });
            if (it == m.sequencias.end())
                Sql(fmt::format("DROP SEQUENCE {}.{}", schema, nome));
            else
                valores += (valores.empty() ? "" : ", ") + SetVal(schema, *it);
        }
        if (!valores.empty()) Consulta("SELECT " + valores);
    }

    // The positions (from 0) of the tables whose rows differ from the model's, in one call. A function of
    // the pool's own session looks at each table in turn: one statement naming every table costs far more
    // to plan than to run. Without a model yet, every table is taken to be empty.
    std::vector<std::size_t> Sujas(const std::string& schema, const Modelo& m) {
        std::vector<std::size_t> sujas;
        if (m.tabelas.empty()) return sujas;
        if (!funcaoSujas_) {
            Sql(kFuncaoSujas);
            funcaoSujas_ = true;
        }
        const auto& xids = xids_[schema];
        std::string tabelas, esperado;
        for (std::size_t i = 0; i < m.tabelas.size(); ++i) {
            const auto linhas = i < m.linhas.size() ? m.linhas[i] : 0;
            tabelas += (i ? "," : "") + m.tabelas[i];
            esperado += fmt::format("{}{}/{}", i ? "," : "", linhas, i < xids.size() ? xids[i] : "");
        }
        const auto linhas = ExecutarSQL(*admin_, "SELECT pg_temp.vorn_sujas(:pSchema, :pTabelas, :pEsperado)",
                                        {Variant(schema), Variant(tabelas), Variant(esperado)});
        for (const auto& linha : linhas->Linhas())
            sujas.push_back(static_cast<std::size_t>(linha.at(0).AsInt()) - 1);
        return sujas;
    }

    std::string Construir(Modelo& m, const std::vector<TabelaDef>& tabelas, const PreparoBanco* preparo) {
        auto schema = NomeUnico("t_");
        Sql("CREATE SCHEMA " + schema);
        try {
            auto con = Conexao::Abrir(UrlDoSchema(urlBase_, schema));
            if (m.impressao.empty()) {
                Preparar(*con, tabelas, preparo);
                con.reset();
                GuardarModelo(m, schema, tabelas);
            } else {
                // The first schema's rows and sequences, not a new run of the preparation: every schema
                // of a key holds the same rows (the preparation's random passwords among them).
                GarantirEsquema(*con, tabelas);
                con.reset();
                Restaurar(schema, m);
                std::string valores;
                for (const auto& s : m.sequencias) {
                    Sql(fmt::format("CREATE SEQUENCE IF NOT EXISTS {}.{}", schema, s.nome));
                    valores += (valores.empty() ? "" : ", ") + SetVal(schema, s);
                }
                if (!valores.empty()) Consulta("SELECT " + valores);
            }
        } catch (...) {
            Descartar(schema);
            throw;
        }
        return schema;
    }

    void GuardarModelo(Modelo& m, const std::string& schema, const std::vector<TabelaDef>& tabelas) {
        for (const auto& t : tabelas)
            m.tabelas.push_back(t.nome);
        m.sequencias = LerSequencias(schema);
        m.impressao = Impressao(schema);
        m.linhas.assign(m.tabelas.size(), 0);
        const auto comLinhas = Sujas(schema, m);
        m.copia = NomeUnico("p_");
        Sql("CREATE SCHEMA " + m.copia);
        for (const auto i : comLinhas) {
            Sql(fmt::format("CREATE TABLE {0}.{2} AS SELECT * FROM {1}.{2}", m.copia, schema, m.tabelas[i]));
            m.linhas[i] = Consulta(fmt::format("SELECT count(*) FROM {}.{}", m.copia, m.tabelas[i]))
                              ->Valor(0, 0)
                              .AsInt64();
        }
    }

    // Puts the tables whose rows differ back as the model's, in one transaction whose id the copied rows
    // carry from then on.
    void Restaurar(const std::string& schema, const Modelo& m) {
        const auto sujas = Sujas(schema, m);
        if (sujas.empty()) return;
        admin_->StartTransaction();
        std::string xid;
        try {
            // Neither the triggers (stored balances) nor the foreign keys run while the rows go and come.
            Sql("SET LOCAL session_replication_role = replica");
            for (const auto i : sujas)
                Sql(fmt::format("DELETE FROM {}.{}", schema, m.tabelas[i]));
            for (const auto i : sujas)
                if (m.linhas[i] > 0)
                    Sql(fmt::format("INSERT INTO {0}.{2} SELECT * FROM {1}.{2}", schema, m.copia,
                                    m.tabelas[i]));
            // The 32-bit id that xmin shows.
            xid = Consulta("SELECT CAST(CAST(pg_current_xact_id() AS text) AS bigint) % 4294967296")
                      ->Valor(0, 0)
                      .AsString();
            admin_->Commit();
        } catch (...) {
            admin_->RollBack();
            throw;
        }
        auto& xids = xids_[schema];
        xids.resize(m.tabelas.size());
        for (const auto i : sujas)
            xids[i] = xid;
    }

    std::string urlBase_;
    std::unique_ptr<Conexao> admin_;
    // Whether the session holds the function that finds the tables to put back.
    bool funcaoSujas_ = false;
    std::mutex mutex_;
    std::map<std::string, Modelo> modelos_;
    // Per schema, the transaction that last copied each table's rows back (empty: unknown).
    std::map<std::string, std::vector<std::string>> xids_;
};

} // namespace

std::string NomeBancoTeste() {
    return UrlServidor().empty() ? "SQLite" : "PostgreSQL";
}

BancoTeste::BancoTeste() {
    urlBase_ = UrlServidor();
    if (urlBase_.empty()) {
        url_ = "sqlite:" + (pasta_.Caminho() / "teste.db").string();
        return;
    }
    auto schema = NomeUnico("t_");
    Conexao::Abrir(urlBase_)->ExecuteDirect("CREATE SCHEMA " + schema);
    UsarSchema(std::move(schema));
}

BancoTeste::BancoTeste(ComEsquemaDeclarado) : BancoTeste(ComEsquemaDeclarado{}, nullptr) {}

BancoTeste::BancoTeste(ComEsquemaDeclarado, const PreparoBanco& preparo)
    : BancoTeste(ComEsquemaDeclarado{}, &preparo) {}

BancoTeste::BancoTeste(ComEsquemaDeclarado, const PreparoBanco* preparo) {
    urlBase_ = UrlServidor();
    if (urlBase_.empty()) {
        const auto arquivo = pasta_.Caminho() / "teste.db";
        ModelosSQLite::Instancia().CopiarPara(arquivo, preparo);
        url_ = "sqlite:" + arquivo.string();
        return;
    }
    auto [schema, chave] = PoolPostgres::Instancia(urlBase_).Tomar(preparo);
    assinatura_ = std::move(chave);
    UsarSchema(std::move(schema));
}

void BancoTeste::UsarSchema(std::string schema) {
    schema_ = std::move(schema);
    url_ = UrlDoSchema(urlBase_, schema_);
}

BancoTeste::~BancoTeste() {
    if (schema_.empty()) return;
    if (!assinatura_.empty()) {
        PoolPostgres::Instancia(urlBase_).Devolver(schema_, assinatura_);
        return;
    }
    try {
        Conexao::Abrir(urlBase_)->ExecuteDirect("DROP SCHEMA " + schema_ + " CASCADE");
    } catch (...) {
        // A leftover schema is harmless in a throwaway test cluster.
    }
}

} // namespace fw::teste
