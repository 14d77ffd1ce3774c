#include "tests/support/BancoTeste.h"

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

// FNV-1a: a key for a map, not a security measure.
std::string Assinatura(const std::string& texto) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : texto) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return fmt::format("{:016x}_{}", h, texto.size());
}

// SQLite: one file per set of declared tables, built once in the process; each test copies it.
class ModelosSQLite {
public:
    static ModelosSQLite& Instancia() {
        static ModelosSQLite modelos;
        return modelos;
    }

    void CopiarPara(const std::filesystem::path& destino) {
        const auto tabelas = RegistroEsquema::Instancia().Tabelas();
        const auto chave = Assinatura(TextoDasTabelas(tabelas));
        std::lock_guard trava(mutex_);
        auto [it, novo] = modelos_.try_emplace(chave, pasta_.Caminho() / (chave + ".db"));
        if (novo) {
            try {
                auto con = Conexao::Abrir("sqlite:" + it->second.string());
                GarantirEsquema(*con, tabelas);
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
  SELECT 'k ' || conname || ' ' || CAST(contype AS text) FROM pg_constraint WHERE connamespace = CAST(:pSchema AS regnamespace)
  UNION ALL
  SELECT 'f ' || proname || ' ' || md5(prosrc) FROM pg_proc WHERE pronamespace = CAST(:pSchema AS regnamespace)
) s)";

// PostgreSQL: per set of declared tables, schemas built once and handed to one test at a time. A schema
// given back is emptied (the tables that hold rows, with triggers and foreign keys off; the standard rows
// the schema upgrade writes are copied back) when its structure is as built, else dropped.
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
                if (!m.padrao.empty()) Sql("DROP SCHEMA IF EXISTS " + m.padrao + " CASCADE");
            }
        } catch (...) {
            // A leftover schema is harmless in a throwaway test cluster.
        }
    }

    // A schema with every declared table, and the key to give it back with.
    std::pair<std::string, std::string> Tomar() {
        const auto tabelas = RegistroEsquema::Instancia().Tabelas();
        const auto chave = Assinatura(TextoDasTabelas(tabelas));
        std::lock_guard trava(mutex_);
        auto& m = modelos_[chave];
        if (!m.livres.empty()) {
            auto s = std::move(m.livres.back());
            m.livres.pop_back();
            return {s, chave};
        }
        auto s = Construir(m, tabelas);
        return {s, chave};
    }

    void Devolver(const std::string& schema, const std::string& chave) {
        std::lock_guard trava(mutex_);
        auto& m = modelos_.at(chave);
        try {
            // Sequences are made on first use: drop them so that the next test starts them again.
            auto seq = ExecutarSQL(*admin_,
                                   "SELECT relname FROM pg_class WHERE relkind = 'S' AND "
                                   "relnamespace = CAST(:pSchema AS regnamespace)",
                                   {Variant(schema)});
            for (const auto& linha : seq->Linhas())
                Sql(fmt::format("DROP SEQUENCE {}.{}", schema, linha.at(0).AsString()));
            if (Impressao(schema) != m.impressao) {
                Sql("DROP SCHEMA " + schema + " CASCADE");
                return;
            }
            Esvaziar(schema, m);
            m.livres.push_back(schema);
        } catch (...) {
            try {
                Sql("DROP SCHEMA IF EXISTS " + schema + " CASCADE");
            } catch (...) {
                // As above: harmless in the test cluster.
            }
        }
    }

private:
    struct Modelo {
        std::string impressao;
        std::vector<std::string> tabelas;
        // A schema holding a copy of the tables the upgrade fills with standard rows, and their names.
        std::string padrao;
        std::vector<std::string> comLinhasPadrao;
        std::vector<std::string> livres;
    };

    explicit PoolPostgres(std::string urlBase)
        : urlBase_(std::move(urlBase)), admin_(Conexao::Abrir(urlBase_)) {}

    void Sql(const std::string& sql) { admin_->ExecuteDirect(sql); }
    std::unique_ptr<RowSet> Consulta(const std::string& sql) { return ExecutarSQL(*admin_, sql); }

    std::string Impressao(const std::string& schema) {
        return ExecutarSQL(*admin_, kImpressaoSchema, {Variant(schema)})->Valor(0, 0).AsString();
    }

    // The tables of the schema that hold rows, in one statement.
    std::vector<std::string> TabelasComLinhas(const std::string& schema, const Modelo& m) {
        std::string sql;
        for (std::size_t i = 0; i < m.tabelas.size(); ++i) {
            if (!sql.empty()) sql += " UNION ALL ";
            sql += fmt::format("SELECT {} WHERE EXISTS (SELECT 1 FROM {}.{})", i, schema, m.tabelas[i]);
        }
        std::vector<std::string> nomes;
        if (sql.empty()) return nomes;
        const auto linhas = Consulta(sql);
        for (const auto& linha : linhas->Linhas())
            nomes.push_back(m.tabelas.at(static_cast<std::size_t>(linha.at(0).AsInt())));
        return nomes;
    }

    std::string Construir(Modelo& m, const std::vector<TabelaDef>& tabelas) {
        auto schema = NomeUnico("t_");
        Sql("CREATE SCHEMA " + schema);
        {
            auto con = Conexao::Abrir(UrlDoSchema(urlBase_, schema));
            GarantirEsquema(*con, tabelas);
        }
        if (m.impressao.empty()) {
            for (const auto& t : tabelas)
                m.tabelas.push_back(t.nome);
            m.impressao = Impressao(schema);
            m.comLinhasPadrao = TabelasComLinhas(schema, m);
            m.padrao = NomeUnico("p_");
            Sql("CREATE SCHEMA " + m.padrao);
            for (const auto& t : m.comLinhasPadrao)
                Sql(fmt::format("CREATE TABLE {0}.{2} AS SELECT * FROM {1}.{2}", m.padrao, schema, t));
        }
        return schema;
    }

    void Esvaziar(const std::string& schema, const Modelo& m) {
        auto sujas = TabelasComLinhas(schema, m);
        for (const auto& t : m.comLinhasPadrao)
            if (std::find(sujas.begin(), sujas.end(), t) == sujas.end()) sujas.push_back(t);
        if (sujas.empty()) return;
        admin_->StartTransaction();
        try {
            // Neither the triggers (stored balances) nor the foreign keys run while the rows go.
            Sql("SET LOCAL session_replication_role = replica");
            for (const auto& t : sujas)
                Sql(fmt::format("DELETE FROM {}.{}", schema, t));
            for (const auto& t : m.comLinhasPadrao)
                Sql(fmt::format("INSERT INTO {0}.{2} SELECT * FROM {1}.{2}", schema, m.padrao, t));
            admin_->Commit();
        } catch (...) {
            admin_->RollBack();
            throw;
        }
    }

    std::string urlBase_;
    std::unique_ptr<Conexao> admin_;
    std::mutex mutex_;
    std::map<std::string, Modelo> modelos_;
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

BancoTeste::BancoTeste(ComEsquemaDeclarado) {
    urlBase_ = UrlServidor();
    if (urlBase_.empty()) {
        const auto arquivo = pasta_.Caminho() / "teste.db";
        ModelosSQLite::Instancia().CopiarPara(arquivo);
        url_ = "sqlite:" + arquivo.string();
        return;
    }
    auto [schema, chave] = PoolPostgres::Instancia(urlBase_).Tomar();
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
