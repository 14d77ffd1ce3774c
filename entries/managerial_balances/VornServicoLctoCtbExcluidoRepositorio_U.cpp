/*
 * Builds the SQL text and bound values that copy an accounting entry and its lines into the log
 * tables and back, and runs none of it itself. The constructor reads the columns of the three
 * source tables once, and the copying statements are assembled from those lists. Single-entry
 * statements keep the same text whatever their arguments, so a caller can prepare one and run it
 * with new values; the set versions join a key table or a VALUES list instead. Bound values stand
 * in the order in which their markers appear in the text, so a change to one needs the same change
 * to the other. A restore reads the log, so its copies must run before the log rows are deleted.
 */
#include "entries/managerial_balances/VornServicoLctoCtbExcluidoRepositorio_U.h"

#include "framework/accounting/FiltrosConta.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/Esquema.h"
#include "framework/db/Filtros.h"
#include "framework/db/LiteraisSQL.h"

#include <fmt/format.h>

#include <algorithm>

namespace vorn {
namespace {

// The source table's columns, refused when the log table cannot hold one of them.
std::vector<std::string> ColunasCopiadasRepositorioExcl(fw::Conexao& con, const char* origem,
                                                        const char* log) {
    // The source table decides both the columns and their order. The check runs one way only: the
    // log may have columns of its own, such as IDLCTOCTBEXCL, that the source lacks.
    auto colunas = fw::ColunasNoBanco(con, origem);
    // An empty answer is taken as a missing table. Without this stop the later statements would be
    // built with an empty column list.
    if (colunas.empty())
        throw fw::ENError(std::string("Tabela ") + origem + " não encontrada no banco de dados");
    const auto doLog = fw::ColunasNoBanco(con, log);
    // A column added to the source but not to the log stops the work here, before an entry is
    // deleted with a value that its log row could not keep.
    for (const auto& c : colunas)
        if (std::find(doLog.begin(), doLog.end(), c) == doLog.end())
            throw fw::ENError("A coluna " + c + " de " + origem + " não existe em " + log +
                              "; atualize o banco de dados (vorn db upgrade)");
    return colunas;
}

// The separator must stay ", ", because the helpers below split the stored list on that same text
// when they rewrite single columns.
std::string ListaRepositorioExcl(const std::vector<std::string>& colunas) {
    return Join(", ", colunas);
}

// The list with the entry key taken from a parameter.
std::string ListaComChaveNovaRepositorioExcl(std::vector<std::string> colunas) {
    // The key is replaced at its own place, so the select list still lines up with the insert's
    // column list. The name is matched exactly, in upper case; every other column is copied as the
    // log holds it.
    for (auto& c : colunas)
        if (c == "CHAVELCTOCTB") c = "{fn CONVERT(:pChaveNova, SQL_BIGINT)} AS CHAVELCTOCTB";
    return Join(", ", colunas);
}

// Copies an entry's lines into their log under the log id.
ComandoSQL InsertNoLogRepositorioExcl(const char* log, const char* origem, const std::string& colunas,
                                      int empresa, std::int64_t chave, std::int64_t id) {
    // The same list names the target columns and the selected ones, so the physical column order
    // of the two tables does not matter. The log id is the first marker in the text and therefore
    // the first value.
    return {std::string("insert into ") + log + " (IDLCTOCTBEXCL, " + colunas +
                ") select {fn CONVERT(:pId, SQL_BIGINT)}, " + colunas + " from " + origem +
                " where CODIGOEMPRESA = :pCodigoEmpresa and CHAVELCTOCTB = :pChave",
            {id, empresa, chave}};
}

// Copies a log's rows back into their source table under the new entry key.
ComandoSQL InsertDoLogRepositorioExcl(const char* log, const char* origem, const std::string& colunas,
                                      std::int64_t id, std::int64_t chave) {
    // The new key is bound in the select list, ahead of the log id in the where clause, which is
    // why ValoresInsertDoLog answers the key first and the id second.
    return {std::string("insert into ") + origem + " (" + colunas + ") select " +
                ListaComChaveNovaRepositorioExcl(fw::StrToStrArray(colunas, ", ")) + " from " + log +
                " where IDLCTOCTBEXCL = :pId",
            TVornServicoLctoCtbExcluidoRepositorio::ValoresInsertDoLog(id, chave)};
}

// The column list with every column taken from the alias.
std::string ComAliasRepositorioExcl(const std::string& colunas, const std::string& alias) {
    // For "A, B" and alias "O" this gives "O.A, O.B". The joined key table also has CODIGOEMPRESA
    // and CHAVELCTOCTB, which would be ambiguous without the alias.
    auto lista = fw::StrToStrArray(colunas, ", ");
    for (auto& c : lista)
        c = alias + "." + c;
    return Join(", ", lista);
}

// Copies the log rows of many log ids back into their source table, each under its own new key: the pairs
// of id and key are a VALUES list (its columns are column1 and column2 on both databases).
ComandoSQL InsertConjuntoDoLogRepositorioExcl(const char* log, const char* origem, const std::string& colunas,
                                              const std::vector<std::int64_t>& ids,
                                              const std::vector<std::int64_t>& chaves) {
    // Needs at least one id, a key for each id, and no id twice: an empty list leaves VALUES
    // without a row, and a repeated id joins the same log rows once per pair.
    auto lista = fw::StrToStrArray(colunas, ", ");
    // The key comes from the pair, so the entry and its lines land under the same new key; the
    // rest comes from the log row.
    for (auto& c : lista)
        c = c == "CHAVELCTOCTB" ? "K.column2" : "L." + c;
    ComandoSQL comando{.sql = std::string("insert into ") + origem + " (" + colunas + ") select " +
                              Join(", ", lista) + " from " + log + " L join (values "};
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // Doubled braces are fmt's way of writing one brace, here for the ODBC escape. The first
        // pair becomes "({fn CONVERT(:pId0, SQL_BIGINT)}, {fn CONVERT(:pChave0, SQL_BIGINT)})",
        // and its id and key are appended in that order below.
        comando.sql +=
            fmt::format("{}({{fn CONVERT(:pId{}, SQL_BIGINT)}}, {{fn CONVERT(:pChave{}, SQL_BIGINT)}})",
                        i == 0 ? "" : ", ", i, i);
        comando.valores.emplace_back(ids[i]);
        comando.valores.emplace_back(chaves[i]);
    }
    // The inner join limits the copy to the listed ids. An id with no row in this log, such as an
    // entry without cost-centre lines, adds nothing and raises no error.
    comando.sql += ") K on K.column1 = L.IDLCTOCTBEXCL";
    return comando;
}

// The lines of an entry's key that a log entry holds (matched by the rest of the lines' key), deleted.
ComandoSQL DeleteLinhasDoLogRepositorioExcl(const char* origem, const char* log,
                                            const std::vector<const char*>& chave, int empresa,
                                            std::int64_t chaveLcto, std::int64_t id) {
    // Undoes a copy made by the restore, so the log rows must still exist when it runs. The entry
    // key is not compared with the log, which holds the old key while the live line has the new
    // one.
    auto sql = fmt::format("delete from {} where CODIGOEMPRESA = :pCodigoEmpresa and CHAVELCTOCTB = :pChave "
                           "and exists (select 1 from {} X where X.IDLCTOCTBEXCL = :pId",
                           origem, log);
    // For LCTOGER this adds "and X.NATURLCTOCTB = LCTOGER.NATURLCTOCTB" and the same for
    // CODIGOCENTROCUSTO. A line under the key with no such match in the log is left in place.
    for (const char* coluna : chave)
        sql += fmt::format(" and X.{0} = {1}.{0}", coluna, origem);
    return {sql + ")", {empresa, chaveLcto, id}};
}

// Copies the lines of every entry of a key set into their log under the entry's log id.
ComandoSQL InsertConjuntoNoLogRepositorioExcl(const char* log, const char* origem, const std::string& colunas,
                                              const std::string& tabelaChaves) {
    // The log ids must already be filled in the key table. Its name goes into the text unbound, so
    // it has to be a table name chosen by the code and not something a user typed.
    return {std::string("insert into ") + log + " (IDLCTOCTBEXCL, " + colunas + ") select K.IDLCTOCTBEXCL, " +
                ComAliasRepositorioExcl(colunas, "O") + " from " + origem + " O join " + tabelaChaves +
                " K on K.CODIGOEMPRESA = O.CODIGOEMPRESA and K.CHAVELCTOCTB = O.CHAVELCTOCTB",
            {}};
}

// An empty alias gives the bare column name, for statements that read the table without one.
std::string Coluna(const std::string& alias, const char* nome) {
    return alias.empty() ? std::string(nome) : alias + "." + nome;
}

// "%text%" for LIKE, with the wildcards typed by the user taken literally.
std::string PadraoContemRepositorioExcl(const std::string& texto) {
    // The text "50%_a" becomes "%50\%\_a%". The backslash is escaped too, since the condition that
    // uses this pattern declares it as the escape character.
    std::string padrao = "%";
    for (char c : texto) {
        if (c == '\\' || c == '%' || c == '_') padrao += '\\';
        padrao += c;
    }
    return padrao + "%";
}

// Text that is not a date is refused as an invalid filter instead of being ignored, because
// dropping the bound would widen the selection of a mass deletion.
fw::Data DataDoTextoRepositorioExcl(const std::string& texto) {
    const auto data = fw::Data::TryParse(fw::Trim(texto));
    if (!data) throw fw::EFiltroInvalido("Data de alteração inválida: " + texto);
    return *data;
}

} // namespace

// The lists stay as read for the life of the object, so a change to the tables' columns needs a
// new one. The connection is used only here and is not kept.
TVornServicoLctoCtbExcluidoRepositorio::TVornServicoLctoCtbExcluidoRepositorio(fw::Conexao& con)
    : lctoCtb_(ListaRepositorioExcl(ColunasCopiadasRepositorioExcl(con, "LCTOCTB", "LCTOCTBEXCLUIDO"))),
      lctoGer_(ListaRepositorioExcl(ColunasCopiadasRepositorioExcl(con, "LCTOGER", "LCTOGEREXCLUIDO"))),
      lctoAtiv_(ListaRepositorioExcl(
          ColunasCopiadasRepositorioExcl(con, "LCTOATIVDIFERENC", "LCTOATIVDIFERENCEXCL"))) {}

// Copies the entry row and adds who deleted it and when, after the copied columns. An entry that
// does not exist inserts no row, and the caller detects it by the count of zero. The text must not
// come to depend on the arguments: the mass deletion prepares it with zeros and then sends only
// the values.
ComandoSQL TVornServicoLctoCtbExcluidoRepositorio::GetSQLInsertLctoCtbExclIndividual(
    int empresa, std::int64_t chave, std::int64_t id, fw::DataHora agora, std::int64_t usuario) const {
    return {"insert into LCTOCTBEXCLUIDO (IDLCTOCTBEXCL, " + lctoCtb_ +
                ", DATAEXCLUSAO, USUARIOEXCLUSAO) select {fn CONVERT(:pId, SQL_BIGINT)}, " + lctoCtb_ +
                ", {fn CONVERT(:pAgora, SQL_TIMESTAMP)}, {fn CONVERT(:pUsuario, SQL_INTEGER)} from LCTOCTB "
                "where CODIGOEMPRESA = :pCodigoEmpresa and CHAVELCTOCTB = :pChave",
            {id, agora, usuario, empresa, chave}};
}

// An entry without cost-centre lines copies nothing, which is not an error.
ComandoSQL TVornServicoLctoCtbExcluidoRepositorio::GetSQLInsertLctoGerExclIndividual(int empresa,
                                                                                     std::int64_t chave,
                                                                                     std::int64_t id) const {
    return InsertNoLogRepositorioExcl("LCTOGEREXCLUIDO", "LCTOGER", lctoGer_, empresa, chave, id);
}

ComandoSQL TVornServicoLctoCtbExcluidoRepositorio::GetSQLInsertLctoAtivExclIndividual(int empresa,
                                                                                      std::int64_t chave,
                                                                                      std::int64_t id) const {
    return InsertNoLogRepositorioExcl("LCTOATIVDIFERENCEXCL", "LCTOATIVDIFERENC", lctoAtiv_, empresa, chave,
                                      id);
}

// One moment and one user are stamped on the whole set. Entries in the key table that are no
// longer in LCTOCTB drop out of the join, so the affected count is that of the entries really
// logged.
ComandoSQL TVornServicoLctoCtbExcluidoRepositorio::GetSQLInsertLctoCtbExclConjunto(
    const std::string& tabelaChaves, fw::DataHora agora, std::int64_t usuario) const {
    return {"insert into LCTOCTBEXCLUIDO (IDLCTOCTBEXCL, " + lctoCtb_ +
                ", DATAEXCLUSAO, USUARIOEXCLUSAO) select K.IDLCTOCTBEXCL, " +
                ComAliasRepositorioExcl(lctoCtb_, "L") +
                ", {fn CONVERT(:pAgora, SQL_TIMESTAMP)}, {fn CONVERT(:pUsuario, SQL_INTEGER)} from LCTOCTB L "
                "join " +
                tabelaChaves + " K on K.CODIGOEMPRESA = L.CODIGOEMPRESA and K.CHAVELCTOCTB = L.CHAVELCTOCTB",
            {agora, usuario}};
}

// An entry with three cost-centre lines gives three log rows, all under the entry's one log id.
ComandoSQL TVornServicoLctoCtbExcluidoRepositorio::GetSQLInsertLctoGerExclConjunto(
    const std::string& tabelaChaves) const {
    return InsertConjuntoNoLogRepositorioExcl("LCTOGEREXCLUIDO", "LCTOGER", lctoGer_, tabelaChaves);
}

ComandoSQL TVornServicoLctoCtbExcluidoRepositorio::GetSQLInsertLctoAtivExclConjunto(
    const std::string& tabelaChaves) const {
    return InsertConjuntoNoLogRepositorioExcl("LCTOATIVDIFERENCEXCL", "LCTOATIVDIFERENC", lctoAtiv_,
                                              tabelaChaves);
}

// The lines are removed before the entry's own log row. They are found by the log id alone, so the
// caller must already know that the id belongs to the right company.
std::vector<ComandoSQL>
TVornServicoLctoCtbExcluidoRepositorio::GetSQLDeleteLctoCtbExclIndividual(std::int64_t id) const {
    return {{"delete from LCTOGEREXCLUIDO where IDLCTOCTBEXCL = :pId", {id}},
            {"delete from LCTOATIVDIFERENCEXCL where IDLCTOCTBEXCL = :pId", {id}},
            {"delete from LCTOCTBEXCLUIDO where IDLCTOCTBEXCL = :pId", {id}}};
}

std::vector<ComandoSQL> TVornServicoLctoCtbExcluidoRepositorio::GetSQLDeleteLctoCtbExclConjunto(
    const std::vector<std::int64_t>& ids) const {
    // Each of the three statements has the same markers and takes its own copy of these values.
    // The list must not be empty, or the IN list would have nothing in it.
    const fw::Valores valores(ids.begin(), ids.end());
    const auto lista = MarcadoresIdsLctoCtbExcl(ids.size());
    std::vector<ComandoSQL> comandos;
    for (const char* tabela : {"LCTOGEREXCLUIDO", "LCTOATIVDIFERENCEXCL", "LCTOCTBEXCLUIDO"})
        comandos.push_back(
            {std::string("delete from ") + tabela + " where IDLCTOCTBEXCL in (" + lista + ")", valores});
    return comandos;
}

// The caller reads these columns by position, so their order is part of the contract. An id
// missing from the log gives no row, and the rows come in no set order; the caller looks them up
// by id.
ComandoSQL TVornServicoLctoCtbExcluidoRepositorio::GetSQLLctoCtbExclRestauracao(
    const std::vector<std::int64_t>& ids) const {
    return {"select IDLCTOCTBEXCL, CODIGOEMPRESA, DATALCTOCTB, CODIGOLOTECTB, CODIGOORIGLCTOCTB from "
            "LCTOCTBEXCLUIDO where IDLCTOCTBEXCL in (" +
                MarcadoresIdsLctoCtbExcl(ids.size()) + ")",
            fw::Valores(ids.begin(), ids.end())};
}

std::vector<ComandoSQL> TVornServicoLctoCtbExcluidoRepositorio::GetSQLInsertRestauracaoConjunto(
    const std::vector<std::int64_t>& ids, const std::vector<std::int64_t>& chaves) const {
    // Ids and keys are paired by position, so a shorter key list would be read past its end.
    if (ids.size() != chaves.size()) throw fw::ENError("Uma chave nova por lançamento excluído");
    // The entries are inserted before the lines that refer to them by key.
    return {InsertConjuntoDoLogRepositorioExcl("LCTOCTBEXCLUIDO", "LCTOCTB", lctoCtb_, ids, chaves),
            InsertConjuntoDoLogRepositorioExcl("LCTOGEREXCLUIDO", "LCTOGER", lctoGer_, ids, chaves),
            InsertConjuntoDoLogRepositorioExcl("LCTOATIVDIFERENCEXCL", "LCTOATIVDIFERENC", lctoAtiv_, ids,
                                               chaves)};
}

// The order mirrors the single-entry inserts so that a caller can undo just those that succeeded,
// walking backwards. If the activity insert fails after two successes, it runs index 1
// (cost-centre lines) and then index 0 (the entry). The entry is found by company and key, while
// the lines are also matched with the log.
std::vector<ComandoSQL>
TVornServicoLctoCtbExcluidoRepositorio::GetSQLDeleteRestauradoIndividual(int empresa, std::int64_t chave,
                                                                         std::int64_t id) const {
    return {{"delete from LCTOCTB where CODIGOEMPRESA = :pCodigoEmpresa and CHAVELCTOCTB = :pChave",
             {empresa, chave}},
            DeleteLinhasDoLogRepositorioExcl("LCTOGER", "LCTOGEREXCLUIDO",
                                             {"NATURLCTOCTB", "CODIGOCENTROCUSTO"}, empresa, chave, id),
            DeleteLinhasDoLogRepositorioExcl("LCTOATIVDIFERENC", "LCTOATIVDIFERENCEXCL",
                                             {"CONTACTB", "NATURLCTOCTB", "CODIGOATIVDIF"}, empresa, chave,
                                             id)};
}

// The text is the same for any id and key, so a restore prepares it once with zeros and binds
// ValoresInsertDoLog for each entry. An id not in the log copies no row without failing, so its
// existence has to be checked beforehand.
ComandoSQL TVornServicoLctoCtbExcluidoRepositorio::GetSQLInsertLctoCtbIndividual(std::int64_t id,
                                                                                 std::int64_t chave) const {
    return InsertDoLogRepositorioExcl("LCTOCTBEXCLUIDO", "LCTOCTB", lctoCtb_, id, chave);
}

ComandoSQL TVornServicoLctoCtbExcluidoRepositorio::GetSQLInsertLctoGerIndividual(std::int64_t id,
                                                                                 std::int64_t chave) const {
    return InsertDoLogRepositorioExcl("LCTOGEREXCLUIDO", "LCTOGER", lctoGer_, id, chave);
}

ComandoSQL TVornServicoLctoCtbExcluidoRepositorio::GetSQLInsertLctoAtivIndividual(std::int64_t id,
                                                                                  std::int64_t chave) const {
    return InsertDoLogRepositorioExcl("LCTOATIVDIFERENCEXCL", "LCTOATIVDIFERENC", lctoAtiv_, id, chave);
}

ComandoSQL
TVornServicoLctoCtbExcluidoRepositorio::GetSQLChaveLctoCtbColetivo(int empresa,
                                                                   const TParansLctoCtbExcl& filtro) const {
    // The company is the first marker in the text, so its value is in place before the filter
    // appends its own.
    ComandoSQL c{.valores = {empresa}};
    // The subqueries with max() keep one row per entry however many lines it has, where a join
    // would repeat the key. The caller only tests them for null, to skip the line copies an entry
    // does not need.
    c.sql = "select L.CHAVELCTOCTB, (select max(G.CODIGOCENTROCUSTO) from LCTOGER G where L.CODIGOEMPRESA = "
            "G.CODIGOEMPRESA and L.CHAVELCTOCTB = G.CHAVELCTOCTB) CODIGOCENTROCUSTO, (select "
            "max(A.CODIGOATIVDIF) from LCTOATIVDIFERENC A where L.CODIGOEMPRESA = A.CODIGOEMPRESA and "
            "L.CHAVELCTOCTB = A.CHAVELCTOCTB) CODIGOATIVDIF from LCTOCTB L where L.CODIGOEMPRESA = "
            ":pCodigoEmpresa" +
            MontarFiltroParansLctoCtbExcl(filtro, "L", c.valores) + " order by L.CHAVELCTOCTB";
    return c;
}

// With no field set the result is empty, and the caller's statement then covers all entries of the
// company. The conditions follow a fixed order, and each bound value is appended together with its
// marker.
std::string MontarFiltroParansLctoCtbExcl(const TParansLctoCtbExcl& f, const std::string& alias,
                                          fw::Valores& valores) {
    std::string s;
    // Adds the condition and its value in one step, which keeps the values in the order of the
    // markers.
    const auto limite = [&](const char* coluna, const char* op, const char* parametro, fw::Variant valor) {
        s += " and " + Coluna(alias, coluna) + op + parametro;
        valores.push_back(std::move(valor));
    };
    // Interval texts become part of the SQL after FilterInterval has parsed them, so they add
    // nothing to the bound values.
    const auto intervalo = [&](const char* coluna, const std::string& texto,
                               fw::TipoFiltro tipo = fw::TipoFiltro::Numerico) {
        s += fw::FilterInterval(Coluna(alias, coluna), fw::Trim(texto), tipo, true);
    };
    if (!f.DataInicial.IsNull()) limite("DATALCTOCTB", " >= ", ":pFiltroDataInicial", f.DataInicial);
    if (!f.DataFinal.IsNull()) limite("DATALCTOCTB", " <= ", ":pFiltroDataFinal", f.DataFinal);
    if (!fw::Trim(f.ContaCtb).empty()) {
        std::vector<std::int64_t> contas;
        // Each part must be a single account: "3;7" gives accounts 3 and 7, while "3..5" has
        // different ends and is refused.
        for (const auto& [de, ate] : fw::ParseIntervalo(f.ContaCtb)) {
            if (de != ate) throw fw::EFiltroInvalido("Informe as contas uma a uma: " + f.ContaCtb);
            contas.push_back(std::stoll(de));
        }
        s += fw::FiltroContaCrediteDebiteCtb(Coluna(alias, "CONTACTBDEB"), Coluna(alias, "CONTACTBCRED"),
                                             contas, f.DebiteCredite, true);
    }
    intervalo("CODIGOESTAB", f.CodigoEstab);
    // Zero means that the bound is not set, for the keys here and for the transactions below.
    if (f.ChaveInicial != 0) limite("CHAVELCTOCTB", " >= ", ":pFiltroChaveInicial", f.ChaveInicial);
    if (f.ChaveFinal != 0) limite("CHAVELCTOCTB", " <= ", ":pFiltroChaveFinal", f.ChaveFinal);
    if (f.TransCtbInicial != 0) limite("TRANSCTB", " >= ", ":pFiltroTransInicial", f.TransCtbInicial);
    if (f.TransCtbFinal != 0) limite("TRANSCTB", " <= ", ":pFiltroTransFinal", f.TransCtbFinal);
    intervalo("CODIGOHISTCTB", f.CodigoHistCtb);
    // Unlike the other texts this one is not trimmed, so blanks typed at either end count in the
    // search. Both sides are put in upper case to ignore case.
    if (!f.ComplementoHist.empty()) {
        s += " and UPPER(" + Coluna(alias, "COMPLHIST") + ") like :pFiltroComplemento escape '\\'";
        valores.emplace_back(PadraoContemRepositorioExcl(fw::MaiusculaBR(f.ComplementoHist)));
    }
    if (!fw::Trim(f.NumDocumento).empty())
        limite("NUMERODCTO", " = ", ":pFiltroNumDocumento", fw::Trim(f.NumDocumento));
    intervalo("CODIGOUSUARIO", f.CodigoUsuario);
    // Origins are compared as text, unlike the other intervals, which are numeric.
    intervalo("CODIGOORIGLCTOCTB", f.OrigemLcto, fw::TipoFiltro::Texto);
    intervalo("CODIGOLOTECTB", f.Lote);
    intervalo("IDKAF", f.IdKaf);
    // The whole days of the change dates: from the first day's start to before the day after the last.
    const auto altIni = fw::Trim(f.DataHoraAlteracaoInicial);
    const auto altFim = fw::Trim(f.DataHoraAlteracaoFinal);
    if (!altIni.empty())
        limite("DATAHORALCTOCTB", " >= ", ":pFiltroAlteracaoInicial",
               fw::DataHora(DataDoTextoRepositorioExcl(altIni)));
    // With the 10th as last day the condition is before the 11th at midnight, so a change late on
    // the 10th is still included. Comparing with the 10th itself would leave out nearly the whole
    // day.
    if (!altFim.empty())
        limite("DATAHORALCTOCTB", " < ", ":pFiltroAlteracaoFinal",
               fw::DataHora(DataDoTextoRepositorioExcl(altFim).AddDias(1)));
    return s;
}

// For 3 this gives ":pId0, :pId1, :pId2", and for 0 an empty text. The caller binds its values in
// that order.
std::string MarcadoresIdsLctoCtbExcl(std::size_t quantidade) {
    std::string lista;
    for (std::size_t k = 0; k < quantidade; ++k)
        lista += (k == 0 ? ":pId" : ", :pId") + std::to_string(k);
    return lista;
}

std::vector<std::vector<std::string>> Split(const std::vector<std::string>& itens, std::size_t tamanho) {
    // A size of zero would never advance the loop below.
    if (tamanho < 1) throw fw::ENError("Tamanho de bloco inválido");
    std::vector<std::vector<std::string>> blocos;
    // Five items in chunks of two start at 0, 2 and 4; the last chunk would end at 6 and is cut
    // back to 5.
    for (std::size_t i = 0; i < itens.size(); i += tamanho)
        blocos.emplace_back(itens.begin() + static_cast<std::ptrdiff_t>(i),
                            itens.begin() + static_cast<std::ptrdiff_t>(std::min(itens.size(), i + tamanho)));
    return blocos;
}

// The separator goes before each item but the first, so one item comes back unchanged and no item
// gives an empty text.
std::string Join(const std::string& separador, const std::vector<std::string>& itens) {
    std::string s;
    for (std::size_t i = 0; i < itens.size(); ++i)
        s += (i == 0 ? "" : separador) + itens[i];
    return s;
}

std::string CriarFiltroIn(const std::string& coluna, const std::string& lista, std::size_t tamanho) {
    std::vector<std::string> itens;
    // Blank parts are dropped, so "1; 2;;5..9" leaves the three items "1", "2" and "5..9". A range
    // counts as one item towards the chunk size.
    for (const auto& item : fw::StrToStrArray(lista, ";"))
        if (!fw::Trim(item).empty()) itens.push_back(fw::Trim(item));
    std::vector<std::string> condicoes;
    // With a size of two, those items make the chunks "1;2" and "5..9", one condition each.
    for (const auto& bloco : Split(itens, tamanho))
        condicoes.push_back("(" + fw::FilterInterval(coluna, Join(";", bloco), fw::TipoFiltro::Numerico) +
                            ")");
    // The outer pair keeps the "or" together when the caller joins the result to other conditions
    // with "and". An empty result has no condition at all, so the caller must not put an "and"
    // before it.
    return condicoes.empty() ? std::string() : "(" + Join(" or ", condicoes) + ")";
}

} // namespace vorn
