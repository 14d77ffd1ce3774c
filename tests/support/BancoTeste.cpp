#include "tests/support/BancoTeste.h"

#include "tests/support/ChaveEsquemaTeste.h"

#include "framework/base/Hash.h"
#include "framework/base/Texto.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/db/SessoesGuardadasPostgres.h"
#include "framework/db/VersaoEsquema.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fmt/format.h>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fw::teste {

namespace {

// On PostgreSQL the process keeps closed sessions for the next test on the same schema (pool schemas are
// handed out again): a new server process and its cold catalogue cache cost more than most tests.
std::string UrlServidor() {
    const char* v = std::getenv("VORN_TEST_DB");
    std::string url = v ? v : "";
    if (url.rfind("postgres", 0) != 0) return {};
    GuardarSessoesPostgres();
    return url;
}

std::string NomeUnico(const char* prefixo) {
    static std::atomic<int> contador{0};
    std::random_device rd;
    return fmt::format("{}{}_{}_{:x}", prefixo, getpid(), contador++, rd() & 0xffffff);
}

// The base URL with the session's startup options (URL-encoded `-c` settings).
std::string UrlComOpcoes(const std::string& urlBase, std::string_view opcoes) {
    char sep = urlBase.find('?') == std::string::npos ? '?' : '&';
    return fmt::format("{}{}options={}", urlBase, sep, opcoes);
}

std::string UrlDoSchema(const std::string& urlBase, const std::string& schema, bool construindo = false) {
    return UrlComOpcoes(urlBase, fmt::format("-csearch_path%3D{}%2Cpublic{}", schema,
                                             construindo ? "%20-cvorn.construindo%3D1" : ""));
}

// The test support's own sessions: the watch on structure changes (below) skips what they run, as it does a
// build's. Whatever they change in a pool schema is forgotten right after (it is the pool putting the
// schema back, or dropping it), and the rest is outside the pool schemas.
std::string UrlDaPropriaSessao(const std::string& urlBase) {
    return UrlComOpcoes(urlBase, "-cvorn.construindo%3D1");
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

// ChaveModelo of the tables declared now, kept while the registry's version holds: copying every declared
// table, writing it out and hashing it cost each test several times the copy of its file.
class ChavesDeclaradas {
public:
    static ChavesDeclaradas& Instancia() {
        static ChavesDeclaradas chaves;
        return chaves;
    }

    std::string Chave(const PreparoBanco* preparo) {
        std::lock_guard trava(mutex_);
        if (const auto versao = VersaoRegistroEsquema(); versao != versao_) {
            chaves_.clear();
            versao_ = versao;
        }
        const std::string sufixo = preparo ? "\nP " + preparo->nome : std::string();
        auto it = chaves_.find(sufixo);
        if (it != chaves_.end()) return it->second;
        auto chave = ChaveModelo(RegistroEsquema::Instancia().Tabelas(), preparo);
        // The tables changed while they were read (a library opened or closed by another thread): not kept.
        if (VersaoRegistroEsquema() != versao_) return chave;
        return chaves_.emplace(sufixo, std::move(chave)).first->second;
    }

private:
    ChavesDeclaradas() = default;

    std::mutex mutex_;
    std::optional<std::uint64_t> versao_;
    // By the preparation's part of the key ("" without one).
    std::map<std::string, std::string> chaves_;
};

// SQLite: one file per key, built once in the process; each test copies it.
class ModelosSQLite {
public:
    static ModelosSQLite& Instancia() {
        static ModelosSQLite modelos;
        return modelos;
    }

    void CopiarPara(const std::filesystem::path& destino, const PreparoBanco* preparo) {
        const auto chave = ChavesDeclaradas::Instancia().Chave(preparo);
        std::lock_guard trava(mutex_);
        auto [it, novo] = modelos_.try_emplace(chave, pasta_.Caminho() / (chave + ".db"));
        if (novo) {
            try {
                auto con = Conexao::Abrir("sqlite:" + it->second.string());
                Preparar(*con, RegistroEsquema::Instancia().Tabelas(), preparo);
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

// The relations of a schema through their dependency on it (pg_depend's index by referenced object):
// `pg_class` has no index by schema, and a scan reads every live test schema's relations. Tables, views
// and sequences depend on their schema; an index on its table; a composite type's relation on its type.
constexpr const char* kRelacoesDoSchema = R"(
WITH n AS (SELECT CAST(:pSchema AS regnamespace) AS ns),
dep AS (
  SELECT d.classid, d.objid FROM pg_depend d, n
   WHERE d.refclassid = CAST('pg_namespace' AS regclass) AND d.refobjid = n.ns AND d.objsubid = 0),
r AS (
  SELECT c.oid FROM dep JOIN pg_class c ON c.oid = dep.objid, n
   WHERE dep.classid = CAST('pg_class' AS regclass) AND c.relnamespace = n.ns),
rel AS (
  SELECT oid FROM r
  UNION SELECT i.indexrelid FROM pg_index i JOIN r ON i.indrelid = r.oid
  UNION SELECT t.typrelid FROM dep JOIN pg_type t ON t.oid = dep.objid
         WHERE dep.classid = CAST('pg_type' AS regclass) AND t.typrelid <> 0),
tipos AS (SELECT dep.objid AS oid FROM dep WHERE dep.classid = CAST('pg_type' AS regclass)))";

// The structure of a schema as a digest: its relations with their columns, defaults and kinds, its
// constraints, triggers and functions, by name only (no object ids), so that two schemas made alike
// compare equal. Everything is reached from the schema's dependencies, as above.
constexpr const char* kImpressaoSchema = R"(
SELECT md5(coalesce(string_agg(x, '|' ORDER BY x), '')) FROM (
  SELECT CAST(c.relkind AS text) || ' ' || c.relname || ' ' || coalesce(string_agg(a.attname || ' ' ||
         format_type(a.atttypid, a.atttypmod) || ' ' || CAST(a.attnotnull AS text) || ' ' ||
         coalesce(pg_get_expr(d.adbin, d.adrelid), ''), ',' ORDER BY a.attnum), '') AS x
    FROM rel JOIN pg_class c ON c.oid = rel.oid
    LEFT JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped
    LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum
   WHERE c.relnamespace = (SELECT ns FROM n)
   GROUP BY c.oid, c.relkind, c.relname
  UNION ALL
  SELECT 'g ' || t.tgname || ' ' || c.relname || ' ' || CAST(t.tgenabled AS text)
    FROM rel JOIN pg_class c ON c.oid = rel.oid JOIN pg_trigger t ON t.tgrelid = c.oid
   WHERE c.relnamespace = (SELECT ns FROM n) AND NOT t.tgisinternal
  UNION ALL
  SELECT 'k ' || k.conname || ' ' || CAST(k.contype AS text) FROM rel JOIN pg_constraint k ON k.conrelid = rel.oid
   WHERE k.connamespace = (SELECT ns FROM n)
  UNION ALL
  SELECT 'k ' || k.conname || ' ' || CAST(k.contype AS text) FROM tipos JOIN pg_constraint k ON k.contypid = tipos.oid
   WHERE k.connamespace = (SELECT ns FROM n) AND k.conrelid = 0
  UNION ALL
  SELECT 'f ' || p.proname || ' ' || md5(p.prosrc) FROM dep JOIN pg_proc p ON p.oid = dep.objid
   WHERE dep.classid = CAST('pg_proc' AS regclass) AND p.pronamespace = (SELECT ns FROM n)
) s)";

// The names of a schema's relations of one kind (`:pTipo`: 'S' sequences, 'r' tables), found as above;
// optionally only those with pages on disk. Built per call: the pool also runs at the process's exit, after
// function-local statics may be gone.
std::string RelacoesDoTipo(bool soComPaginas) {
    return std::string(kRelacoesDoSchema) +
           "\nSELECT c.relname FROM r JOIN pg_class c ON c.oid = r.oid WHERE c.relkind = :pTipo" +
           (soComPaginas ? " AND pg_relation_size(c.oid) > 0" : "");
}

// Pool schemas are named with this prefix; the watch on structure changes looks at them only.
constexpr const char* kPrefixoPool = "tp_";

// The pool schemas whose structure a statement may have changed since the pool last looked, kept by event
// triggers of the test database (created once, by the first process that needs them): comparing a digest
// of the catalogue after every test costs more than the rest of putting a schema back. A trigger's own
// entry names no schema, so its table's schema is looked up; any other entry without one counts against the
// session's current schema. The triggers fire with `session_replication_role = replica` too. A session on
// an empty test schema (the tests of schema creation) or building a pool schema (`vorn.construindo`, whose
// changes are forgotten once built) or the test support's own (`UrlDaPropriaSessao`) pays one cheap call
// per statement.
//
// A second pair of triggers, of their own names (other builds of the programs replace the first pair's
// functions with theirs), notes the schemas with a change other than a new sequence: one whose only
// changes were new sequences (the product makes a company's key sequence on first use) is put back by
// dropping them, without comparing its digest.
//
// A third pair notes the objects each statement created (`vorn_teste_ddl_criados`), and the schemas where
// a statement touched anything else (`vorn_teste_ddl_alteradas`): a test that only added objects (a
// trigger that makes a write fail, a table of its own) has them dropped, and the schema is kept when its
// digest is then the model's, instead of being dropped and built again.
// Creates, once per database, a pair of event triggers named `prefixo`_feito (at each statement's end) and
// `prefixo`_apagado (at each drop), running the given functions; enabled always, so that a replica session's
// statements are seen too.
std::string ParGatilhosEvento(std::string_view prefixo, std::string_view feito, std::string_view apagado) {
    return fmt::format(R"(DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_event_trigger WHERE evtname = '{0}_feito') THEN
    CREATE EVENT TRIGGER {0}_feito ON ddl_command_end EXECUTE FUNCTION public.{1}();
    ALTER EVENT TRIGGER {0}_feito ENABLE ALWAYS;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_event_trigger WHERE evtname = '{0}_apagado') THEN
    CREATE EVENT TRIGGER {0}_apagado ON sql_drop EXECUTE FUNCTION public.{2}();
    ALTER EVENT TRIGGER {0}_apagado ENABLE ALWAYS;
  END IF;
END $$)",
                       prefixo, feito, apagado);
}

const std::vector<std::string> kVigiaEstrutura = {
    // The schema a DDL command worked in: a trigger's is its table's, and a command without one is the
    // current schema's. Made first: the watches below call it.
    R"(CREATE OR REPLACE FUNCTION public.vorn_teste_esquema_do_comando(esquema text, classe oid, objeto oid)
RETURNS text LANGUAGE sql STABLE AS $$
  SELECT coalesce(esquema,
                  (SELECT CAST(CAST(c.relnamespace AS regnamespace) AS text)
                     FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid
                    WHERE classe = CAST('pg_trigger' AS regclass) AND t.oid = objeto),
                  current_schema())
$$)",
    "CREATE TABLE IF NOT EXISTS public.vorn_teste_ddl (esquema text PRIMARY KEY)",
    R"(CREATE OR REPLACE FUNCTION public.vorn_teste_ddl_feito() RETURNS event_trigger LANGUAGE plpgsql AS $$
BEGIN
  IF current_schema() LIKE 't\_%' OR current_setting('vorn.construindo', true) = '1' THEN RETURN; END IF;
  INSERT INTO public.vorn_teste_ddl
  SELECT DISTINCT e FROM (
    SELECT public.vorn_teste_esquema_do_comando(d.schema_name, d.classid, d.objid) AS e
      FROM pg_event_trigger_ddl_commands() d) s
   WHERE e LIKE 'tp\_%'
  ON CONFLICT DO NOTHING;
END $$)",
    R"(CREATE OR REPLACE FUNCTION public.vorn_teste_ddl_apagado() RETURNS event_trigger LANGUAGE plpgsql AS $$
BEGIN
  IF current_schema() LIKE 't\_%' OR current_setting('vorn.construindo', true) = '1' THEN RETURN; END IF;
  INSERT INTO public.vorn_teste_ddl
  SELECT DISTINCT e FROM (SELECT coalesce(schema_name, current_schema()) AS e
                            FROM pg_event_trigger_dropped_objects()) s
   WHERE e LIKE 'tp\_%'
  ON CONFLICT DO NOTHING;
END $$)",
    "CREATE TABLE IF NOT EXISTS public.vorn_teste_ddl_outras (esquema text PRIMARY KEY)",
    R"(CREATE OR REPLACE FUNCTION public.vorn_teste_ddl_outras() RETURNS event_trigger LANGUAGE plpgsql AS $$
DECLARE
  d record;
  e text;
BEGIN
  IF current_schema() LIKE 't\_%' OR current_setting('vorn.construindo', true) = '1' THEN RETURN; END IF;
  IF TG_EVENT = 'sql_drop' THEN
    FOR e IN SELECT DISTINCT coalesce(schema_name, current_schema()) FROM pg_event_trigger_dropped_objects() LOOP
      IF e LIKE 'tp\_%' THEN
        INSERT INTO public.vorn_teste_ddl_outras VALUES (e) ON CONFLICT DO NOTHING;
      END IF;
    END LOOP;
    RETURN;
  END IF;
  FOR d IN SELECT * FROM pg_event_trigger_ddl_commands() LOOP
    CONTINUE WHEN d.command_tag = 'CREATE SEQUENCE' AND d.object_type = 'sequence';
    e := public.vorn_teste_esquema_do_comando(d.schema_name, d.classid, d.objid);
    IF e LIKE 'tp\_%' THEN
      INSERT INTO public.vorn_teste_ddl_outras VALUES (e) ON CONFLICT DO NOTHING;
    END IF;
  END LOOP;
END $$)",
    ParGatilhosEvento("vorn_teste_outras", "vorn_teste_ddl_outras", "vorn_teste_ddl_outras"),
    ParGatilhosEvento("vorn_teste_ddl", "vorn_teste_ddl_feito", "vorn_teste_ddl_apagado"),
    "CREATE TABLE IF NOT EXISTS public.vorn_teste_ddl_criados (esquema text NOT NULL, ordem bigint GENERATED "
    "ALWAYS AS IDENTITY, classid oid NOT NULL, objid oid NOT NULL, PRIMARY KEY (esquema, classid, objid))",
    "CREATE TABLE IF NOT EXISTS public.vorn_teste_ddl_alteradas (esquema text PRIMARY KEY)",
    // A statement on an object the test created (a serial column's sequence, a table of its own dropped
    // again) keeps the schema repairable; one on anything else does not.
    R"(CREATE OR REPLACE FUNCTION public.vorn_teste_ddl_criados() RETURNS event_trigger LANGUAGE plpgsql AS $$
DECLARE
  d record;
  e text;
BEGIN
  IF current_schema() LIKE 't\_%' OR current_setting('vorn.construindo', true) = '1' THEN RETURN; END IF;
  IF TG_EVENT = 'sql_drop' THEN
    FOR d IN SELECT * FROM pg_event_trigger_dropped_objects() WHERE original LOOP
      e := coalesce(d.schema_name, current_schema());
      CONTINUE WHEN e NOT LIKE 'tp\_%';
      IF NOT EXISTS (SELECT 1 FROM public.vorn_teste_ddl_criados c
                      WHERE c.esquema = e AND c.classid = d.classid AND c.objid = d.objid) THEN
        INSERT INTO public.vorn_teste_ddl_alteradas VALUES (e) ON CONFLICT DO NOTHING;
      END IF;
    END LOOP;
    RETURN;
  END IF;
  FOR d IN SELECT * FROM pg_event_trigger_ddl_commands() LOOP
    e := public.vorn_teste_esquema_do_comando(d.schema_name, d.classid, d.objid);
    CONTINUE WHEN e NOT LIKE 'tp\_%';
    IF d.command_tag IN ('CREATE TABLE', 'CREATE TABLE AS', 'SELECT INTO', 'CREATE INDEX', 'CREATE VIEW',
                         'CREATE SEQUENCE', 'CREATE FUNCTION', 'CREATE PROCEDURE', 'CREATE TRIGGER')
       AND d.objid IS NOT NULL THEN
      INSERT INTO public.vorn_teste_ddl_criados (esquema, classid, objid) VALUES (e, d.classid, d.objid)
      ON CONFLICT DO NOTHING;
    ELSIF d.objid IS NULL OR NOT EXISTS (SELECT 1 FROM public.vorn_teste_ddl_criados c
                                          WHERE c.esquema = e AND c.classid = d.classid AND c.objid = d.objid) THEN
      INSERT INTO public.vorn_teste_ddl_alteradas VALUES (e) ON CONFLICT DO NOTHING;
    END IF;
  END LOOP;
END $$)",
    ParGatilhosEvento("vorn_teste_criados", "vorn_teste_ddl_criados", "vorn_teste_ddl_criados")};

// Pool schemas handed from one test process to the next of the same program: building the declared tables
// and dropping them again cost each shard more than most of its tests. A key's model (its digest, rows per
// table, the copy of its rows and its sequences) is published by the first process that built it; a process
// that ends leaves its free schemas, put back as built, for the next. Only keys without a preparation: a
// preparation's passwords and files live in the process that ran it. Each row names the program and its
// build, so that a rebuilt program's first process drops what its earlier builds left.
constexpr std::array<const char*, 2> kPartilha = {
    "CREATE TABLE IF NOT EXISTS public.vorn_teste_modelos (chave text PRIMARY KEY, impressao text NOT NULL, "
    "linhas text NOT NULL, copia text NOT NULL, sequencias text NOT NULL, programa text NOT NULL, "
    "versao text NOT NULL)",
    "CREATE TABLE IF NOT EXISTS public.vorn_teste_livres (esquema text PRIMARY KEY, chave text NOT NULL, "
    "xids text NOT NULL, programa text NOT NULL, versao text NOT NULL)"};

// Puts the rows of a pool schema back as built, in one call: its sequences set back, then the tables whose
// rows differ from the model's emptied and refilled from the kept copy with triggers (stored balances) and
// foreign keys off. Returns the positions (from 1) of the tables put back, with the transaction whose id
// their rows carry from then on; or a single position 0 when the structure may have changed, and nothing
// was done ("sequencias" when the only changes seen were new sequences).
//
// A table's expected state is "rows/xid": its number of rows and the transaction that wrote them all
// (empty when unknown). A table that never held a row has no page on disk and is not looked into; a table
// that should be empty differs when it has a row; the others when their count differs or a row was written
// by another transaction (a changed or added row carries the transaction that wrote it). One function
// looks at each table in turn: one statement naming every table costs far more to plan than to run.
// The tables come with their ids as the pool last read them (empty for a table not there then); an id no
// longer there answers a single position 0 with "ids", and nothing was done.
constexpr const char* kFuncaoDevolver = R"(
CREATE FUNCTION pg_temp.vorn_devolver(esquema text, tabelas text, ids text, esperado text, copia text,
                                      sequencias text, vigiada boolean)
RETURNS TABLE (pos integer, xid text) LANGUAGE plpgsql AS $$
DECLARE
  t record;
  s record;
  tem boolean;
  linhas bigint;
  sujas integer[];
  nomes text[];
  cheias boolean[];
  i integer;
BEGIN
  IF vigiada THEN
    IF EXISTS (SELECT 1 FROM public.vorn_teste_ddl d WHERE d.esquema = vorn_devolver.esquema) THEN
      pos := 0;
      xid := CASE WHEN EXISTS (SELECT 1 FROM public.vorn_teste_ddl_outras o
                                WHERE o.esquema = vorn_devolver.esquema) THEN 'estrutura' ELSE 'sequencias' END;
      RETURN NEXT;
      RETURN;
    END IF;
  END IF;
  -- Each table by the id the pool read: looking every name up again cost as much as the sizes.
  FOR t IN SELECT n.pos, n.nome AS relname, pg_relation_size(CAST(n.id AS oid)) AS tamanho,
                  CAST(split_part(n.valor, '/', 1) AS bigint) AS esperadas, split_part(n.valor, '/', 2) AS xid
             FROM unnest(string_to_array(lower(tabelas), ','), string_to_array(ids, ','),
                         string_to_array(esperado, ',')) WITH ORDINALITY AS n(nome, id, valor, pos)
            WHERE n.id <> ''
            ORDER BY n.pos LOOP
    IF t.tamanho IS NULL THEN
      pos := 0;
      xid := 'ids';
      RETURN NEXT;
      RETURN;
    END IF;
    tem := false;
    IF t.esperadas = 0 THEN
      IF t.tamanho > 0 THEN
        EXECUTE format('SELECT EXISTS (SELECT 1 FROM %I.%I)', esquema, t.relname) INTO tem;
      END IF;
    ELSIF t.xid = '' OR t.tamanho = 0 THEN
      tem := true;
    ELSE
      EXECUTE format('SELECT count(*), coalesce(bool_or(CAST(CAST(xmin AS text) AS bigint) <> %s), false) '
                     'FROM %I.%I', t.xid, esquema, t.relname) INTO linhas, tem;
      tem := tem OR linhas <> t.esperadas;
    END IF;
    IF tem THEN
      sujas := sujas || CAST(t.pos AS integer);
      nomes := nomes || CAST(t.relname AS text);
      cheias := cheias || (t.esperadas > 0);
    END IF;
  END LOOP;
  FOR s IN SELECT split_part(v, '/', 1) AS nome, CAST(split_part(v, '/', 2) AS bigint) AS valor,
                  split_part(v, '/', 3) = '1' AS chamada
             FROM unnest(string_to_array(sequencias, ',')) AS v LOOP
    PERFORM setval(format('%I.%I', esquema, s.nome), s.valor, s.chamada);
  END LOOP;
  IF sujas IS NULL THEN RETURN; END IF;
  SET LOCAL session_replication_role = replica;
  FOR i IN 1 .. cardinality(sujas) LOOP
    EXECUTE format('DELETE FROM %I.%I', esquema, nomes[i]);
  END LOOP;
  FOR i IN 1 .. cardinality(sujas) LOOP
    IF cheias[i] THEN
      EXECUTE format('INSERT INTO %I.%I SELECT * FROM %I.%I', esquema, nomes[i], copia, nomes[i]);
    END IF;
  END LOOP;
  -- The 32-bit id that xmin shows.
  xid := CAST(CAST(CAST(pg_current_xact_id() AS text) AS bigint) % 4294967296 AS text);
  FOR i IN 1 .. cardinality(sujas) LOOP
    pos := sujas[i];
    RETURN NEXT;
  END LOOP;
END $$)";

// Drops what a test created in a schema, latest first, when it changed nothing else (false when it did,
// and nothing is dropped).
// What is part of another object (a key's index) goes with it, and what went with an object dropped before
// (a trigger of a table the test made) is gone when its turn comes. Dropped without CASCADE: an object of
// the model that came to depend on one of them makes the call fail, and the schema is dropped as before.
constexpr const char* kFuncaoDesfazer = R"(
CREATE FUNCTION pg_temp.vorn_desfazer_criados(esquema text) RETURNS boolean LANGUAGE plpgsql AS $$
DECLARE
  c record;
  o record;
BEGIN
  IF EXISTS (SELECT 1 FROM public.vorn_teste_ddl_alteradas a WHERE a.esquema = vorn_desfazer_criados.esquema) THEN
    RETURN false;
  END IF;
  FOR c IN SELECT r.classid, r.objid FROM public.vorn_teste_ddl_criados r
            WHERE r.esquema = vorn_desfazer_criados.esquema ORDER BY r.ordem DESC LOOP
    SELECT i.type, i.identity INTO o FROM pg_identify_object(c.classid, c.objid, 0) i;
    CONTINUE WHEN o.identity IS NULL OR EXISTS (SELECT 1 FROM pg_depend p WHERE p.classid = c.classid
                                                   AND p.objid = c.objid AND p.deptype = 'i');
    IF o.type NOT IN ('table', 'index', 'view', 'sequence', 'function', 'procedure', 'trigger') THEN
      RETURN false;
    END IF;
    EXECUTE format('DROP %s %s', o.type, o.identity);
  END LOOP;
  RETURN true;
END $$)";

// A lock of the test database, per shared key, held by the pool's session while it builds the key's first
// model. A wait that runs out leaves it not taken: the processes then build side by side, as without it.
class TravaChave {
public:
    TravaChave(Conexao& con, std::string chave) : con_(con), chave_(std::move(chave)) {
        try {
            con_.DefinirEsperaBloqueio(kEsperaMs);
            ExecutarSQL(con_, "SELECT pg_advisory_lock(7307, hashtext(:pChave))", {Variant(chave_)});
            tomada_ = true;
        } catch (const std::exception&) {
            // Built without waiting, as before the lock.
        }
        Repor([&] { con_.DefinirEsperaBloqueio(Conexao::EsperaBloqueioPadrao()); });
    }
    ~TravaChave() {
        if (tomada_)
            Repor([&] {
                ExecutarSQL(con_, "SELECT pg_advisory_unlock(7307, hashtext(:pChave))", {Variant(chave_)});
            });
    }
    TravaChave(const TravaChave&) = delete;
    TravaChave& operator=(const TravaChave&) = delete;

private:
    // Longer than a schema's build on a loaded machine, shorter than a test's time limit.
    static constexpr int kEsperaMs = 120000;

    template <class F> static void Repor(F f) {
        try {
            f();
        } catch (const std::exception&) {
            // The session is the pool's own; a lock left is released when the process ends.
        }
    }

    Conexao& con_;
    std::string chave_;
    bool tomada_ = false;
};

// PostgreSQL: per key, schemas built once and handed to one test at a time. A schema given back is put
// back as built when its structure is unchanged (one call, `vorn_devolver`); otherwise it is dropped. The
// structure is compared (a digest of the catalogue) only when the event triggers saw a statement change it,
// and the test's own sequences, and the objects it only added, are dropped before. A table is told unchanged
// by its count of rows and the transaction that last copied them back, so a test pays for what it wrote only.
class PoolPostgres {
public:
    static PoolPostgres& Instancia(const std::string& urlBase) {
        static PoolPostgres pool(urlBase);
        return pool;
    }

    ~PoolPostgres() {
        try {
            DevolverPreparados();
            for (const auto& [chave, m] : modelos_) {
                if (m.publicado) {
                    Legar(chave, m);
                    continue;
                }
                for (const auto& s : m.livres)
                    Descartar(s);
                if (!m.copia.empty()) Sql("DROP SCHEMA IF EXISTS " + m.copia + " CASCADE");
            }
        } catch (...) {
            // A leftover schema is harmless in a throwaway test cluster.
        }
    }

    // A schema made for the key, and the key to give it back with.
    std::pair<std::string, std::string> Tomar(const PreparoBanco* preparo) {
        const auto versao = VersaoRegistroEsquema();
        auto chave = ChavesDeclaradas::Instancia().Chave(preparo);
        std::lock_guard trava(mutex_);
        // Most tests take a schema given back: the declared tables are copied only to build one.
        if (VersaoRegistroEsquema() == versao)
            if (auto livre = TomarLivre(chave)) return {std::move(*livre), chave};
        const auto tabelas = RegistroEsquema::Instancia().Tabelas();
        // The kept key while the declared tables stand; the copied tables' own when they changed meanwhile.
        if (VersaoRegistroEsquema() != versao) chave = ChaveModelo(tabelas, preparo);
        auto schema = TomarDaChave(chave, tabelas, preparo);
        return {std::move(schema), chave};
    }

    void Devolver(const std::string& schema, const std::string& chave) {
        std::lock_guard trava(mutex_);
        auto& m = modelos_.at(chave);
        try {
            if (const auto r = Restaurar(schema, m); r != Reposicao::Feita) {
                if (r == Reposicao::EstruturaMudada) DesfazerCriados(schema);
                RestaurarSequencias(schema, m);
                if (r != Reposicao::SoSequenciasNovas && Impressao(schema) != m.impressao) {
                    Descartar(schema);
                    return;
                }
                EsquecerEstrutura(schema);
                if (Restaurar(schema, m) != Reposicao::Feita)
                    throw std::runtime_error("estrutura alterada de novo");
            }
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
    // What putting a schema back found: done, or not done because of new sequences only, or of a change
    // of structure that may be anything.
    enum class Reposicao { Feita, SoSequenciasNovas, EstruturaMudada };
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
        // Whether this is the model other processes of the program share (their schemas come and go).
        bool publicado = false;
        // For a preparation's model, the key of the declared tables its schemas were made from.
        std::string chaveDeclarada;
        // For a preparation's model: its fill changed no structure but to make sequences, so its schemas
        // are their declared tables' with those sequences.
        bool estruturaDoDeclarado = false;
    };

    // When the process ends, the free schemas of preparations go back to the declared tables they were made
    // from, for the processes that come after: the preparation's rows and sequences out, the declared
    // tables' rows back. One whose structure the preparation changed otherwise is dropped.
    void DevolverPreparados() {
        for (auto& [chave, m] : modelos_) {
            if (m.chaveDeclarada.empty()) continue;
            auto& declarado = modelos_.at(m.chaveDeclarada);
            for (const auto& schema : std::exchange(m.livres, {})) {
                if (declarado.publicado && VoltarAoDeclarado(schema, m, declarado))
                    declarado.livres.push_back(schema);
                else
                    Descartar(schema);
            }
        }
    }

    // A free schema of the preparation `preparo` back to its declared tables. Its structure is the
    // preparation's model's, so without the sequences of its own it is the declared tables' when the fill
    // made nothing else; otherwise the digest tells.
    bool VoltarAoDeclarado(const std::string& schema, const Modelo& preparo, const Modelo& declarado) {
        try {
            xids_.erase(schema);
            RestaurarSequencias(schema, declarado);
            if (!preparo.estruturaDoDeclarado && Impressao(schema) != declarado.impressao) return false;
            EsquecerEstrutura(schema);
            return Restaurar(schema, declarado) == Reposicao::Feita;
        } catch (...) {
            return false;
        }
    }

    explicit PoolPostgres(std::string urlBase)
        : urlBase_(std::move(urlBase)), admin_(Conexao::Abrir(UrlDaPropriaSessao(urlBase_))) {
        Sql(kFuncaoDevolver);
        Sql(kFuncaoDesfazer);
        VigiarEstrutura();
        Partilhar();
    }

    void Sql(const std::string& sql) { admin_->ExecuteDirect(sql); }
    std::unique_ptr<RowSet> Consulta(const std::string& sql) { return ExecutarSQL(*admin_, sql); }

    // A schema of the key this process holds free, if any.
    std::optional<std::string> TomarLivre(const std::string& chave) {
        const auto it = modelos_.find(chave);
        if (it == modelos_.end() || it->second.livres.empty()) return std::nullopt;
        auto s = std::move(it->second.livres.back());
        it->second.livres.pop_back();
        return s;
    }

    // A free schema of the key: this process's own, one an ended process left, or a new one.
    std::string TomarDaChave(const std::string& chave, const std::vector<TabelaDef>& tabelas,
                             const PreparoBanco* preparo) {
        if (auto livre = TomarLivre(chave)) return std::move(*livre);
        auto& m = modelos_[chave];
        if (preparo || !partilhado_) return Construir(m, tabelas, preparo);
        // The shards of a program start together: the first to come builds and publishes the key's model
        // while the others wait for it and take it, so the schemas they build are of the published model
        // and pass to the processes after them. A model that lost the race to publish was dropped with all
        // its schemas when its process ended, and the processes after built them again.
        std::optional<TravaChave> trava;
        if (m.impressao.empty()) {
            trava.emplace(*admin_, ChavePartilhada(chave));
            Adotar(chave, m, tabelas);
            if (m.publicado) trava.reset();
        }
        if (auto s = TomarLegado(chave, m)) return std::move(*s);
        if (auto s = TomarDePreparo(chave, m)) return std::move(*s);
        auto s = Construir(m, tabelas, nullptr);
        if (!m.publicado) Publicar(chave, m);
        return s;
    }

    // Creates the event triggers once per database; the processes that start together take turns. Without
    // them (a server user that may not create event triggers) every schema given back is compared.
    void VigiarEstrutura() {
        admin_->StartTransaction();
        try {
            Consulta("SELECT pg_advisory_xact_lock(7306)");
            for (const auto& sql : kVigiaEstrutura)
                Sql(sql);
            admin_->Commit();
            vigiada_ = true;
        } catch (...) {
            admin_->RollBack();
        }
    }

    // Creates the tables of schemas shared between processes, once per database, as above.
    void Partilhar() {
        admin_->StartTransaction();
        try {
            Consulta("SELECT pg_advisory_xact_lock(7306)");
            for (const auto* sql : kPartilha)
                Sql(sql);
            DescartarBuildsAnteriores();
            admin_->Commit();
            partilhado_ = true;
        } catch (...) {
            admin_->RollBack();
        }
    }

    // This program's path and its build (size and time), read once per process.
    struct Programa {
        std::string caminho;
        std::string versao;
    };
    static const Programa& EstePrograma() {
        static const Programa programa = [] {
            std::error_code ec;
            const auto caminho = std::filesystem::read_symlink("/proc/self/exe", ec);
            const auto tamanho = std::filesystem::file_size(caminho, ec);
            const auto quando = std::filesystem::last_write_time(caminho, ec).time_since_epoch().count();
            return Programa{caminho.string(), fmt::format("{} {}", tamanho, quando)};
        }();
        return programa;
    }

    // The key other processes know the model by: the same declared tables in another program may come
    // with other standard rows or conversions, and the same program rebuilt may too.
    static std::string ChavePartilhada(const std::string& chave) {
        const auto& p = EstePrograma();
        return fmt::format("{} {} {}", chave, p.caminho, p.versao);
    }

    // The schemas and models earlier builds of this program left: no process of this build can take them,
    // so without this a developer's server would keep them for good.
    void DescartarBuildsAnteriores() {
        const auto& p = EstePrograma();
        const std::vector<Variant> valores{Variant(p.caminho), Variant(p.versao)};
        const auto livres =
            ExecutarSQL(*admin_,
                        "DELETE FROM public.vorn_teste_livres WHERE programa = :pPrograma AND "
                        "versao <> :pVersao RETURNING esquema",
                        valores);
        const auto modelos = ExecutarSQL(*admin_,
                                         "DELETE FROM public.vorn_teste_modelos WHERE programa = :pPrograma "
                                         "AND versao <> :pVersao RETURNING copia",
                                         valores);
        for (const auto* rs : {livres.get(), modelos.get()})
            for (std::size_t i = 0; i < rs->RecordCount(); ++i)
                if (const auto schema = rs->Valor(i, 0).AsString(); !schema.empty())
                    Sql("DROP SCHEMA IF EXISTS " + schema + " CASCADE");
    }

    static std::string TextoSequencias(const std::vector<Sequencia>& sequencias) {
        std::string t;
        for (const auto& s : sequencias)
            t += fmt::format("{}{}/{}/{}", t.empty() ? "" : ",", s.nome, s.valor, s.chamada ? 1 : 0);
        return t;
    }

    // Publishes the model just built, unless another process published its own first.
    void Publicar(const std::string& chave, Modelo& m) {
        std::string linhas;
        for (std::size_t i = 0; i < m.linhas.size(); ++i)
            linhas += fmt::format("{}{}", i ? "," : "", m.linhas[i]);
        const auto copia =
            ExecutarSQL(*admin_,
                        "INSERT INTO public.vorn_teste_modelos VALUES (:pChave, :pImpressao, "
                        ":pLinhas, :pCopia, :pSeq, :pPrograma, :pVersao) ON CONFLICT (chave) DO NOTHING "
                        "RETURNING copia",
                        {Variant(ChavePartilhada(chave)), Variant(m.impressao), Variant(linhas),
                         Variant(m.copia), Variant(TextoSequencias(m.sequencias)),
                         Variant(EstePrograma().caminho), Variant(EstePrograma().versao)});
        m.publicado = !copia->Linhas().empty();
    }

    // Takes the model another process of the program published for the key, if any.
    void Adotar(const std::string& chave, Modelo& m, const std::vector<TabelaDef>& tabelas) {
        const auto r =
            ExecutarSQL(*admin_,
                        "SELECT impressao, linhas, copia, sequencias FROM public.vorn_teste_modelos "
                        "WHERE chave = :pChave",
                        {Variant(ChavePartilhada(chave))});
        if (r->Linhas().empty()) return;
        const auto linhas = StrToStrArray(r->Valor(0, 1).AsString(), ",");
        if (linhas.size() != tabelas.size()) return;
        m.tabelas.clear();
        for (const auto& t : tabelas)
            m.tabelas.push_back(t.nome);
        m.linhas.clear();
        for (const auto& l : linhas)
            m.linhas.push_back(std::stoll(l));
        m.sequencias.clear();
        for (const auto& s : StrToStrArray(r->Valor(0, 3).AsString(), ",")) {
            const auto partes = StrToStrArray(s, "/");
            if (partes.size() != 3) throw std::runtime_error("sequência do modelo ilegível: " + s);
            m.sequencias.push_back({partes[0], std::stoll(partes[1]), partes[2] == "1"});
        }
        m.copia = r->Valor(0, 2).AsString();
        m.impressao = r->Valor(0, 0).AsString();
        m.publicado = true;
    }

    // A schema of the key that an ended process left, as built; nullopt when none is free.
    std::optional<std::string> TomarLegado(const std::string& chave, const Modelo& m) {
        if (!m.publicado) return std::nullopt;
        const auto r =
            ExecutarSQL(*admin_,
                        "DELETE FROM public.vorn_teste_livres WHERE esquema = (SELECT esquema FROM "
                        "public.vorn_teste_livres WHERE chave = :pChave LIMIT 1 FOR UPDATE SKIP "
                        "LOCKED) RETURNING esquema, xids",
                        {Variant(ChavePartilhada(chave))});
        if (r->Linhas().empty()) return std::nullopt;
        auto schema = r->Valor(0, 0).AsString();
        auto xids = StrToStrArray(r->Valor(0, 1).AsString(), ",");
        xids.resize(m.tabelas.size());
        xids_[schema] = std::move(xids);
        return schema;
    }

    // A free schema of a preparation made from these declared tables, put back as they were built: a
    // preparation's schemas stay with it until the process ends, and the tables' next test would otherwise
    // build one more (putting one back costs its rows; a build, a few hundred statements).
    std::optional<std::string> TomarDePreparo(const std::string& chave, const Modelo& declarado) {
        for (auto& [outra, m] : modelos_) {
            // A fill that made more than sequences cannot be made again on a declared schema: its schemas
            // stay with it.
            if (m.chaveDeclarada != chave || !m.estruturaDoDeclarado) continue;
            while (!m.livres.empty()) {
                auto schema = std::move(m.livres.back());
                m.livres.pop_back();
                if (VoltarAoDeclarado(schema, m, declarado)) return schema;
                try {
                    Descartar(schema);
                } catch (...) {
                    // A leftover schema is harmless in a throwaway test cluster.
                }
            }
        }
        return std::nullopt;
    }

    // Leaves the free schemas of a shared model to the processes that come after.
    void Legar(const std::string& chave, const Modelo& m) {
        const auto chavePartilhada = ChavePartilhada(chave);
        const auto& programa = EstePrograma();
        for (const auto& schema : m.livres) {
            std::string xids;
            const auto& lidos = xids_[schema];
            for (std::size_t i = 0; i < lidos.size(); ++i)
                xids += (i ? "," : "") + lidos[i];
            ExecutarSQL(*admin_,
                        "INSERT INTO public.vorn_teste_livres VALUES (:pSchema, :pChave, :pXids, :pPrograma, "
                        ":pVersao)",
                        {Variant(schema), Variant(chavePartilhada), Variant(xids), Variant(programa.caminho),
                         Variant(programa.versao)});
        }
    }

    // Forgets the structure changes seen in a schema: the pool made them, or found them harmless.
    void EsquecerEstrutura(const std::string& schema) {
        ids_.erase(schema);
        if (vigiada_)
            ExecutarSQL(*admin_,
                        "WITH o AS (DELETE FROM public.vorn_teste_ddl_outras WHERE esquema = :pSchema), "
                        "c AS (DELETE FROM public.vorn_teste_ddl_criados WHERE esquema = :pSchema), "
                        "a AS (DELETE FROM public.vorn_teste_ddl_alteradas WHERE esquema = :pSchema) "
                        "DELETE FROM public.vorn_teste_ddl WHERE esquema = :pSchema",
                        {Variant(schema)});
    }

    // Drops the objects a test added to a schema when it changed nothing else; the digest then tells
    // whether the schema is the model's again.
    void DesfazerCriados(const std::string& schema) {
        if (vigiada_)
            ExecutarSQL(*admin_, "SELECT pg_temp.vorn_desfazer_criados(:pSchema)", {Variant(schema)});
    }

    void Descartar(const std::string& schema) {
        xids_.erase(schema);
        ids_.erase(schema);
        Sql("DROP SCHEMA IF EXISTS " + schema + " CASCADE");
        EsquecerEstrutura(schema);
    }

    std::string Impressao(const std::string& schema) {
        return ExecutarSQL(*admin_, std::string(kRelacoesDoSchema) + kImpressaoSchema, {Variant(schema)})
            ->Valor(0, 0)
            .AsString();
    }

    std::vector<std::string> NomesSequencias(const std::string& schema) {
        const auto linhas = ExecutarSQL(*admin_, RelacoesDoTipo(false), {Variant(schema), Variant("S")});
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

    // The sequences a test made are dropped; the model's are set back by `Restaurar`.
    void RestaurarSequencias(const std::string& schema, const Modelo& m) {
        for (const auto& nome : NomesSequencias(schema))
            if (std::none_of(m.sequencias.begin(), m.sequencias.end(),
                             [&](const Sequencia& s) { return s.nome == nome; }))
                Sql(fmt::format("DROP SEQUENCE {}.{}", schema, nome));
    }

    // Puts the schema's rows and sequences back as the model's, in one call; having done nothing when its
    // structure may have changed, or when the only changes the triggers saw were new sequences.
    Reposicao Restaurar(const std::string& schema, const Modelo& m) {
        if (!vigiada_) {
            if (Impressao(schema) != m.impressao) return Reposicao::EstruturaMudada;
        }
        const auto& xids = xids_[schema];
        std::string tabelas, esperado, sequencias;
        for (std::size_t i = 0; i < m.tabelas.size(); ++i) {
            const auto linhas = i < m.linhas.size() ? m.linhas[i] : 0;
            tabelas += (i ? "," : "") + m.tabelas[i];
            esperado += fmt::format("{}{}/{}", i ? "," : "", linhas, i < xids.size() ? xids[i] : "");
        }
        sequencias = TextoSequencias(m.sequencias);
        const auto devolver = [&] {
            return ExecutarSQL(*admin_,
                               "SELECT pos, xid FROM pg_temp.vorn_devolver(:pSchema, :pTabelas, :pIds, "
                               ":pEsperado, :pCopia, :pSeq, :pVigiada)",
                               {Variant(schema), Variant(tabelas), Variant(IdsDasTabelas(schema, tabelas)),
                                Variant(esperado), Variant(m.copia), Variant(sequencias), Variant(vigiada_)});
        };
        auto linhas = devolver();
        if (SoPosicaoZero(*linhas, "ids")) {
            ids_.erase(schema);
            linhas = devolver();
        }
        auto& novos = xids_[schema];
        novos.resize(m.tabelas.size());
        for (const auto& linha : linhas->Linhas()) {
            const auto pos = linha.at(0).AsInt();
            if (pos == 0)
                return linha.at(1).AsString() == "sequencias" ? Reposicao::SoSequenciasNovas
                                                              : Reposicao::EstruturaMudada;
            novos[static_cast<std::size_t>(pos) - 1] = linha.at(1).AsString();
        }
        return Reposicao::Feita;
    }

    // The ids of the tables (a list of names) in the schema, in their order, empty for a table not there;
    // read once while its structure stands.
    const std::string& IdsDasTabelas(const std::string& schema, const std::string& tabelas) {
        auto& ids = ids_[schema];
        if (ids.first != tabelas || ids.second.empty()) {
            ids.first = tabelas;
            ids.second =
                ExecutarSQL(*admin_,
                            "SELECT string_agg(coalesce(CAST(CAST(to_regclass(format('%I.%I', CAST("
                            ":pSchema AS text), n.nome)) AS oid) AS text), ''), ',' ORDER BY n.pos) FROM "
                            "unnest(string_to_array(lower(:pTabelas), ',')) WITH ORDINALITY AS "
                            "n(nome, pos)",
                            {Variant(schema), Variant(tabelas)})
                    ->Valor(0, 0)
                    .AsString();
        }
        return ids.second;
    }

    static bool SoPosicaoZero(const RowSet& linhas, std::string_view motivo) {
        return linhas.RecordCount() == 1 && linhas.Valor(0, 0).AsInt() == 0 &&
               linhas.Valor(0, 1).AsString() == motivo;
    }

    // A new schema of the key. With schemas shared between processes, a preparation starts from a schema of
    // the same declared tables without one (as GarantirEsquema leaves it), most often one an earlier process
    // left, instead of creating every table again.
    std::string Construir(Modelo& m, const std::vector<TabelaDef>& tabelas, const PreparoBanco* preparo) {
        const bool declarado = preparo && partilhado_;
        std::string schema;
        if (declarado) {
            m.chaveDeclarada = ChaveModelo(tabelas, nullptr);
            schema = TomarDaChave(m.chaveDeclarada, tabelas, nullptr);
            xids_.erase(schema);
        } else {
            schema = NomeUnico(kPrefixoPool);
            Sql("CREATE SCHEMA " + schema);
        }
        try {
            if (m.impressao.empty() && declarado) {
                PreencherPrimeiro(m, schema, tabelas, *preparo);
            } else if (m.impressao.empty()) {
                Preparar(*Conexao::Abrir(UrlDoSchema(urlBase_, schema, true)), tabelas, preparo);
                GuardarModelo(m, schema, tabelas);
                EsquecerEstrutura(schema);
            } else {
                // The first schema's rows and sequences, not a new run of the preparation: every schema
                // of a key holds the same rows (the preparation's random passwords among them).
                if (!declarado)
                    GarantirEsquema(*Conexao::Abrir(UrlDoSchema(urlBase_, schema, true)), tabelas);
                for (const auto& s : m.sequencias)
                    Sql(fmt::format("CREATE SEQUENCE IF NOT EXISTS {}.{}", schema, s.nome));
                EsquecerEstrutura(schema);
                if (Restaurar(schema, m) != Reposicao::Feita)
                    throw std::runtime_error("esquema do modelo diferente");
            }
        } catch (...) {
            Descartar(schema);
            throw;
        }
        return schema;
    }

    // A preparation's first schema: its fill runs on a schema of the declared tables, watched, so that a
    // fill that changes no structure leaves the declared tables' digest as the model's, and one that makes
    // no more than sequences has its schemas go back to those tables without one.
    void PreencherPrimeiro(Modelo& m, const std::string& schema, const std::vector<TabelaDef>& tabelas,
                           const PreparoBanco& preparo) {
        EsquecerEstrutura(schema);
        preparo.preencher(*Conexao::Abrir(UrlDoSchema(urlBase_, schema)));
        std::optional<std::string> impressao;
        if (vigiada_) {
            const auto vista =
                ExecutarSQL(*admin_,
                            "SELECT EXISTS (SELECT 1 FROM public.vorn_teste_ddl WHERE esquema = "
                            ":pSchema), EXISTS (SELECT 1 FROM public.vorn_teste_ddl_outras WHERE "
                            "esquema = :pSchema)",
                            {Variant(schema)});
            m.estruturaDoDeclarado = !vista->Valor(0, 1).AsBool();
            if (!vista->Valor(0, 0).AsBool()) impressao = modelos_.at(m.chaveDeclarada).impressao;
        }
        GuardarModelo(m, schema, tabelas, impressao);
        EsquecerEstrutura(schema);
    }

    // The model of a key from its first schema: its digest (unless known), sequences, and a copy of the
    // tables that hold rows (a table that never held a row has no page on disk).
    void GuardarModelo(Modelo& m, const std::string& schema, const std::vector<TabelaDef>& tabelas,
                       std::optional<std::string> impressao = std::nullopt) {
        for (const auto& t : tabelas)
            m.tabelas.push_back(t.nome);
        m.sequencias = LerSequencias(schema);
        m.impressao = impressao ? std::move(*impressao) : Impressao(schema);
        m.linhas.assign(m.tabelas.size(), 0);
        m.copia = NomeUnico("p_");
        Sql("CREATE SCHEMA " + m.copia);
        const auto comPaginas = ExecutarSQL(*admin_, RelacoesDoTipo(true), {Variant(schema), Variant("r")});
        for (const auto& linha : comPaginas->Linhas()) {
            const auto nome = linha.at(0).AsString();
            const auto it = std::find_if(m.tabelas.begin(), m.tabelas.end(),
                                         [&](const std::string& t) { return MinusculaASCII(t) == nome; });
            if (it == m.tabelas.end()) continue;
            const auto i = static_cast<std::size_t>(it - m.tabelas.begin());
            m.linhas[i] =
                Consulta(fmt::format("SELECT count(*) FROM {}.{}", schema, nome))->Valor(0, 0).AsInt64();
            if (m.linhas[i] > 0)
                Sql(fmt::format("CREATE TABLE {0}.{2} AS SELECT * FROM {1}.{2}", m.copia, schema, nome));
        }
    }

    std::string urlBase_;
    std::unique_ptr<Conexao> admin_;
    // Whether the event triggers tell which schemas may have changed structure.
    bool vigiada_ = false;
    // Whether schemas of keys without a preparation pass from process to process.
    bool partilhado_ = false;
    std::mutex mutex_;
    std::map<std::string, Modelo> modelos_;
    // Per schema, the transaction that last copied each table's rows back (empty: unknown).
    std::map<std::string, std::vector<std::string>> xids_;
    // Per schema, the list of tables and their ids as last read, while its structure stands.
    std::map<std::string, std::pair<std::string, std::string>> ids_;
};

// PostgreSQL: the empty schemas of tests that declare their own tables, by name, emptied and handed to the
// next such test of the process. A name that repeats lets the next test's connections take the sessions
// the last one closed (kept per address, see `GuardarSessoesPostgres`) instead of each test starting new
// server processes with cold catalogue caches; a name used once would also push the pool schemas' kept
// sessions out. A schema is made empty by dropping and creating it again, as a new one is.
class EsquemasVazios {
public:
    static EsquemasVazios& Instancia(const std::string& urlBase) {
        static EsquemasVazios esquemas(urlBase);
        return esquemas;
    }

    ~EsquemasVazios() {
        try {
            for (const auto& schema : livres_)
                Conexao::Abrir(UrlDaPropriaSessao(urlBase_))
                    ->ExecuteDirect("DROP SCHEMA IF EXISTS " + schema + " CASCADE");
        } catch (...) {
            // A leftover schema is harmless in a throwaway test cluster.
        }
    }

    std::string Tomar() {
        {
            std::lock_guard trava(mutex_);
            if (!livres_.empty()) {
                auto schema = std::move(livres_.back());
                livres_.pop_back();
                return schema;
            }
        }
        auto schema = NomeUnico("t_");
        Conexao::Abrir(UrlDaPropriaSessao(urlBase_))->ExecuteDirect("CREATE SCHEMA " + schema);
        return schema;
    }

    // Empties the schema for the next test; one that cannot be emptied is left as it is.
    void Devolver(const std::string& schema) {
        try {
            auto con = Conexao::Abrir(UrlDaPropriaSessao(urlBase_));
            con->ExecuteDirect("DROP SCHEMA " + schema + " CASCADE");
            con->ExecuteDirect("CREATE SCHEMA " + schema);
        } catch (...) {
            return;
        }
        std::lock_guard trava(mutex_);
        livres_.push_back(schema);
    }

private:
    explicit EsquemasVazios(std::string urlBase) : urlBase_(std::move(urlBase)) {}

    std::string urlBase_;
    std::mutex mutex_;
    std::vector<std::string> livres_;
};

} // namespace

std::string ChaveDasTabelasRegistradas() {
    return ChavesDeclaradas::Instancia().Chave(nullptr);
}

std::string NomeBancoTeste() {
    return UrlServidor().empty() ? "SQLite" : "PostgreSQL";
}

BancoTeste::BancoTeste() {
    urlBase_ = UrlServidor();
    if (urlBase_.empty()) {
        url_ = "sqlite:" + (pasta_.Caminho() / "teste.db").string();
        return;
    }
    UsarSchema(EsquemasVazios::Instancia(urlBase_).Tomar());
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
    EsquemasVazios::Instancia(urlBase_).Devolver(schema_);
}

} // namespace fw::teste
