/*
 * Keeps the list of tables and columns that store account codes of a company's chart, and answers
 * which accounts are in use and where. Each descriptor is checked against the schema registry and
 * given a company or office filter before a query is built from it. Account columns in tables
 * without a descriptor are found by scanning the registry, so the two routes complement each
 * other. SumariosTrocaPlano remembers the accounts read per descriptor column, keyed by position
 * in the list, until Limpar is called. All queries bind parameters through PrepararTP, which looks
 * values up by upper-case name.
 */
#include "core/chart_conversion/DescritoresTrocaPlano.h"

#include "framework/base/Texto.h"
#include "framework/db/Esquema.h"
#include "framework/db/RowSet.h"

#include <fmt/format.h>

#include <algorithm>

namespace vorn {
namespace {

using C = ColisaoTrocaPlano;

// The defaults stand for the common case: filtered by company, no establishment or auto-increment
// column, no collision treatment. Account columns are separated by semicolons, while the key is
// kept as one comma-separated string that ChaveDescritor splits: "ContaCtbCred;ContaCtbDeb"
// becomes two entries in Campos.
TnDadoTP DescritorTP(std::string tabela, std::string_view campos, std::string chave, std::string estab = {},
                     std::string autoInc = {}, C colisao = C::Nenhuma,
                     FiltroTrocaPlano filtro = FiltroTrocaPlano::Empresa) {
    return {.Tabela = std::move(tabela),
            .Campos = fw::StrToStrArray(campos, ";"),
            .CamposChavePrimaria = std::move(chave),
            .CampoEstab = std::move(estab),
            .CampoAutoInc = std::move(autoInc),
            .Filtro = filtro,
            .OnKeyVialation = colisao};
}

// Upper or lower case does not matter here, since the readers convert names first, but spelling
// does. A misspelt column makes DescritorPresente reject the whole table, and the scan of
// undescribed tables passes over it as well because its name is in this list. Where the account is
// part of the key, moving two accounts to one code can repeat a key: in PlEspecCenCus, accounts 10
// and 11 of company 9 both moved to 20 would give (9, 20) twice. The collision value names the
// treatment chosen for such a table.
std::vector<TnDadoTP> MontarDescritoresTrocaPlano() {
    const std::string saldo = "CODIGOEMPRESA,CODIGOESTAB,CONTACTB,DATASALDO,TIPOLANCAMENTO";
    const std::string saldoMoeda = saldo + ",CODIGOMOEDA";
    const std::string zeramentoGer = "CODIGOEMPRESA,CODIGOESTAB,DATAZERAGER,CODIGOCENTROCUSTO,CONTACTB";
    const std::string societario = "CODIGOEMPRESA,CODIGOESTAB,CONTACTB,DATASALDO";
    return {
        DescritorTP("SaldoCtb", "ContaCtb", saldo, "CODIGOESTAB"),
        DescritorTP("SaldoCtbMensal", "ContaCtb", saldo, "CODIGOESTAB"),
        DescritorTP("SaldoCtbMoeda", "ContaCtb", saldoMoeda, "CODIGOESTAB"),
        DescritorTP("SaldoCtbMoedaMensal", "ContaCtb", saldoMoeda, "CODIGOESTAB"),
        DescritorTP("SaldoCtbMensalHist", "ContaCtb", saldo + ",CODIGOHISTCTB", "CODIGOESTAB"),
        DescritorTP("LctoCtb", "ContaCtbCred;ContaCtbDeb", "CODIGOEMPRESA,CHAVELCTOCTB", "CODIGOESTAB",
                    "CHAVELCTOCTB"),
        DescritorTP("LctoGer", "ContaCtb", "CODIGOEMPRESA,CHAVELCTOCTB,NATURLCTOCTB,CODIGOCENTROCUSTO"),
        DescritorTP("CfgZeramentoCtb", "ContaCtbConPart", "CODIGOEMPRESA"),
        DescritorTP("CFOP", "ContaCtbLivro", "CODIGOEMPRESA,CODIGOESTAB,CODIGOCFOP"),
        DescritorTP("ConcBancDefCompl", "ContaCtb;ContaCtbCPartCred;ContaCtbCPartDeb",
                    "CODIGOEMPRESA,CONTACTB,CODIGOHISTCTB,DESCRBANCO"),
        DescritorTP("ConcBancLcto", "ContaCtb", "CODIGOEMPRESA,CODIGOESTAB,CONTACTB,DATALCTOBANC,SEQLCTOBANC",
                    "CODIGOESTAB"),
        DescritorTP("ContaExcluida", "ContaCtb", "CODIGOEMPRESA,CODIGOPADRAO,CONTACTB"),
        DescritorTP("CustoEscrit", "ContaCtb", "CODIGOCUSTOESCRIT"),
        DescritorTP("DefPlanoEspec", "ContaCtb", "CODIGOEMPRESA,CONTACTB,TIPOCONTA", {}, {},
                    C::RegistrarInconsistencia),
        DescritorTP("ImplSaldoCtb", "ContaCtb", "CODIGOEMPRESA,CODIGOESTAB,CODIGOMOEDA,CONTACTB",
                    "CODIGOESTAB", {}, C::JuntarImplSaldoCtb),
        DescritorTP("LctoTmpCtb", "ContaCtbCred;ContaCtbDeb", "CODIGOEMPRESA,CHAVEORIGEM,SEQ"),
        DescritorTP("OrcamentoCtb", "ContaCtb",
                    "CODIGOEMPRESA,CODIGOESTAB,CODIGOTIPOORCAM,CODIGOMOEDA,CONTACTB,DATAORCAM",
                    "CODIGOESTAB"),
        DescritorTP(
            "OrcamentoGer", "ContaCtb",
            "CODIGOEMPRESA,CODIGOESTAB,CODIGOTIPOORCAM,CODIGOMOEDA,CONTACTB,CODIGOCENTROCUSTO,DATAORCAMGER",
            "CODIGOESTAB"),
        DescritorTP("PessoaContaCtb", "ContaCtbCli;ContaCtbFor", "CODIGOEMPRESA,CODIGOPESSOA"),
        DescritorTP("PlanoEspecIdioma", "CONTACTB", "CODIGOEMPRESA,CONTACTB,CODIGOIDIOMA"),
        DescritorTP("PLANOESPECPLANOREFER", "CONTACTB", "CODIGOEMPRESA,CONTACTB,CODIGOPLANOREFER,CODIGOCONTA",
                    {}, {}, C::JuntarPlanoEspecPlanoRefer),
        DescritorTP("PlEspecCenCus", "ContaCtb", "CODIGOEMPRESA,CONTACTB", {}, {},
                    C::RegistrarInconsistencia),
        DescritorTP("PlEspGrHistCtb", "ContaCtb", "CODIGOGRUPOHISTCTB,CODIGOEMPRESA,CONTACTB"),
        DescritorTP("PlEspIndiceSeq", "ContaCtb", "CODIGOEMPRESA,CODIGOINDICE,SEQ"),
        DescritorTP("PlEspReceitaSeq", "ContaCtb", "CODIGOEMPRESA,CODIGORECEITA"),
        DescritorTP("PlEspRegraAudCtbSeq", "ContaCtb", "CODIGOEMPRESA,CODIGOREGRAAUDCTB,SEQ"),
        DescritorTP("RatCentroCusto", "ContaCtb", "CODIGOEMPRESA,CONTACTB,CODIGOCENTROCUSTO", {}, {},
                    C::RegistrarInconsistencia),
        DescritorTP("TabelaCtbCtrLctoCtb", "ContaCtb", "CODIGOEMPRESA,CODIGOTABCTBCTR,SEQ"),
        DescritorTP("TabelaCtbFin", "ContaCtb", "CODIGOTABCTBFIN", {}, {}, C::Nenhuma,
                    FiltroTrocaPlano::Escritorio),
        DescritorTP("TabelaCtbFisLctoCtb", "ContaCtb", "CODIGOEMPRESA,CODIGOTABCTBFIS,SEQ"),
        DescritorTP("TCEPlanoPlEspec", "ContaCtb", "CODIGOEMPRESA,CONTACTB,DATAINICIOPLANO"),
        DescritorTP("ZeramentoGer", "ContaCtb", zeramentoGer, {}, {}, C::RegistrarInconsistencia),
        DescritorTP("ZERAMENTOGERMOEDA", "ContaCtb", zeramentoGer, {}, {}, C::RegistrarInconsistencia),
        DescritorTP("ZERAMENTOCTBMOEDA", "ContaCtbCred;ContaCtbDeb", "CODIGOEMPRESA,CHAVEZERAMENTO", {}, {},
                    C::RegistrarInconsistencia),
        DescritorTP("TABCTBEMP", "CONTADEB;CONTACRED", "CODIGOEMPRESA,CODIGOTABCTB"),
        DescritorTP("TABCTBFUNC", "CONTADEB;CONTACRED", "CODIGOEMPRESA,CodigoFuncContr,CODIGOTABCTB"),
        DescritorTP("TABCTBLOCALCTB", "CONTADEB;CONTACRED", "CODIGOEMPRESA,CODIGOLOCALCTB,CODIGOTABCTB"),
        DescritorTP("TABCTBOUTRAEMP", "CONTADEB;CONTACRED", "CODIGOEMPRESA,CODIGOOUTEMP,CODIGOTABCTB"),
        DescritorTP("TABCTBTERC", "CONTADEB;CONTACRED", "CODIGOEMPRESA,CODIGOTERC,CODIGOTABCTB"),
        DescritorTP("TABELACTBPAT", "CONTACTB", "CODIGOEMPRESA, CONTACTB, CODIGOESTAB", {}, {},
                    C::ExcluirRegistrosContaAnterior),
        DescritorTP("PATRIMONIOOBJCTB", "CONTACTB", "CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB"),
        DescritorTP("PATRIMONIOENCCTB", "CONTACTB",
                    "CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CONTACTB, DATAINICIAL", {}, {},
                    C::ExcluirRegistrosContaAnterior),
        DescritorTP("PATRIMONIOENCCCUSTO", "CONTACTB",
                    "CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, DATAINICIAL, CODIGOCENTROCUSTO"),
        DescritorTP("PATRIMONIOENCLFISICO", "CONTACTB",
                    "CODIGOEMPRESA, CODIGOPATRIMONIOOBJCTB, CODIGOLOCALFISICO, DATAINICIAL"),
        DescritorTP("LCTOBEM", "CONTACTB", "CODIGOEMPRESA, CODIGOESTAB, CHAVELCTOBEM"),
        DescritorTP("CALCPLANOESPEC", "CONTACTB;CONTACTBCALC", "CODIGOEMPRESA, CONTACTB, CONTACTBCALC", {},
                    {}, C::ExcluirRegistrosContaAnterior),
        DescritorTP("PATCFGBEM", "CONTACTBENCARGO", "CODIGOCFGBEM"),
        DescritorTP("PATBEMCONTACONTABIL", "CONTACTB", "CODIGOBEMCONTACONTABIL", "CODIGOESTAB"),
        DescritorTP("PATTABELACTB", "CONTACTB", "CODIGOEMPRESA, CONTACTB", {}, {}, C::MoverPatTabelaCtbLcto),
        DescritorTP("PATTABELACTBLCTO", "CONTACTBLCTO", "CODIGOEMPRESA, CONTACTB, SEQ", "CODIGOESTAB"),
        DescritorTP("PATENCCONTACONTABIL", "CONTACTB", "CODIGOENCCONTACONTABIL"),
        DescritorTP("PATTRANSFBEMCONTACONTABIL", "CONTACTB", "CODIGOTRANSFBEMCONTACONTABIL"),
        DescritorTP("LUCROREALCREDPRESESTOQABERT", "CONTACTB", "CODIGOEMPRESA, CODIGOESTAB, SEQ",
                    "CODIGOESTAB"),
        DescritorTP("PLESPECCENCUSRELAC", "CONTACTB", "CODIGOEMPRESA, CONTACTB, CODIGOCENTROCUSTO", {}, {},
                    C::ExcluirRegistrosContaAnterior),
        DescritorTP("RELACCONTAESCRRESUMIDADET", "CONTACTB", "CODIGOEMPRESA, CODIGOESTAB, SEQ, CONTACTB",
                    "CODIGOESTAB", "SEQ", C::ExcluirRegistrosContaAnterior),
        DescritorTP("RELACFPALOGIX", "CONTACTB", "ID"),
        DescritorTP("RELACFPAPLANOCONTAS", "CONTACTB", "CODIGOEMPRESA, CONTACTB", {}, {},
                    C::ExcluirRegistrosContaAnterior),
        DescritorTP("SALDOCTBSOCIETARIO", "CONTACTB", societario, "CODIGOESTAB", {},
                    C::JuntarSaldoSocietario),
        DescritorTP("SALDOCTBSOCIETARIOMENSAL", "CONTACTB", societario, "CODIGOESTAB", {},
                    C::JuntarSaldoSocietario),
        DescritorTP("LCTOCTBEXCLUIDO", "CONTACTBCRED;CONTACTBDEB", "IDLCTOCTBEXCL"),
    };
}

// The lambda takes unsigned char because toupper is undefined for negative values, which a plain
// char can hold for accented letters.
std::string Maiusculas(std::string_view s) {
    std::string r(s);
    std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return std::toupper(c); });
    return r;
}

} // namespace

// Binds just the parameters the statement names, so the map may carry extra values. Its keys must
// be in upper case: :pFiltroTP is looked up as PFILTROTP, and a name without a value makes at()
// throw before anything is executed.
std::unique_ptr<fw::Comando> PrepararTP(fw::Conexao& con, std::string_view sql, const ParametrosTP& valores) {
    auto cmd = con.Preparar(sql);
    for (const auto& nome : cmd->NomesParametros())
        cmd->Bind(nome, valores.at(Maiusculas(nome)));
    return cmd;
}

std::int64_t ExecutarTP(fw::Conexao& con, std::string_view sql, const ParametrosTP& valores) {
    return PrepararTP(con, sql, valores)->Executar();
}

// The command lives only during this call, so the rows are loaded into the set before it is
// released.
std::unique_ptr<fw::RowSet> ConsultarTP(fw::Conexao& con, std::string_view sql, const ParametrosTP& valores) {
    auto cmd = PrepararTP(con, sql, valores);
    cmd->Abrir();
    return fw::RowSet::Carregar(*cmd);
}

// On a repeated name the value from the first map stays, because insert does not replace:
// PFILTROTP 9 in a and 3 in b gives 9.
ParametrosTP Juntar(ParametrosTP a, const ParametrosTP& b) {
    a.insert(b.begin(), b.end());
    return a;
}

// Built on the first call and kept until the program ends, so references to its elements stay
// valid and a position always means the same descriptor.
const std::vector<TnDadoTP>& DescritoresTrocaPlano() {
    static const std::vector<TnDadoTP> lista = MontarDescritoresTrocaPlano();
    return lista;
}

std::string TabelaDescritor(const TnDadoTP& d) {
    return Maiusculas(d.Tabela);
}

// Some keys are written with a space after the comma, hence the trim: "CODIGOEMPRESA, CONTACTB,
// SEQ" gives three names without blanks. Empty pieces are dropped.
std::vector<std::string> ChaveDescritor(const TnDadoTP& d) {
    std::vector<std::string> r;
    for (const auto& c : fw::StrToStrArray(d.CamposChavePrimaria, ",")) {
        auto t = Maiusculas(fw::Trim(c));
        if (!t.empty()) r.push_back(std::move(t));
    }
    return r;
}

// All or nothing: the table, its account columns, its key columns and any establishment or
// auto-increment column named must be in the schema registry. An empty optional name counts as
// present. Callers test this first so that they do not build a query on a missing table or column.
bool DescritorPresente(const TnDadoTP& d) {
    const auto& reg = fw::RegistroEsquema::Instancia();
    const auto tabela = TabelaDescritor(d);
    if (!reg.Achar(tabela)) return false;
    auto tem = [&](std::string_view c) { return c.empty() || reg.ExisteColuna(tabela, Maiusculas(c)); };
    if (!tem(d.CampoEstab) || !tem(d.CampoAutoInc)) return false;
    for (const auto& c : d.Campos)
        if (!tem(c)) return false;
    for (const auto& c : ChaveDescritor(d))
        if (!tem(c)) return false;
    return true;
}

// Returns the condition together with the value it needs, so the two must be used as a pair. With
// alias "T" the company form is "T.CODIGOEMPRESA = :pFiltroTP"; without one there is no prefix.
FiltroDescritor FiltroDoDescritor(fw::Conexao& con, const TnDadoTP& d, int codigoEmpresa,
                                  std::string_view alias) {
    const std::string prefixo = alias.empty() ? std::string() : std::string(alias) + ".";
    if (d.Filtro == FiltroTrocaPlano::Empresa)
        return {prefixo + "CODIGOEMPRESA = :pFiltroTP", {{"PFILTROTP", fw::Variant(codigoEmpresa)}}};
    // Tables kept per office have no company filter, so the company's office is looked up first.
    auto rs = fw::ExecutarSQL(con, "SELECT CODIGOESCRIT FROM ESCRITORIO WHERE CODIGOEMPRESA = :pEmpresa",
                              {fw::Variant(codigoEmpresa)});
    // No office means no row can belong to the company. TabelasQueUsamContasTP compares this exact
    // text to skip the query, so a change here must be made there too.
    if (rs->IsEmpty() || rs->Valor(0, 0).IsNull()) return {"0 = 1", {}};
    return {prefixo + "CODIGOESCRIT = :pFiltroTP", {{"PFILTROTP", rs->Valor(0, 0)}}};
}

// Passes a single placeholder as the account list, so the resulting map has at most one key. An
// account found nowhere gives an empty list.
std::vector<std::string> TabelasQueUsamContaTP(fw::Conexao& con, int codigoEmpresa, std::int64_t conta) {
    auto r = TabelasQueUsamContasTP(con, codigoEmpresa, ":pContaTP", {{"PCONTATP", fw::Variant(conta)}});
    return r.empty() ? std::vector<std::string>() : std::move(r.begin()->second);
}

// The text in contas goes as it is inside IN (...), so it may be a list, placeholders or a
// subquery, but not empty; values for its parameters go in valores. Those names must differ from
// PFILTROTP and PEMPRESATP, since Juntar would keep the filter's value. Accounts without use have
// no entry in the result, and tables appear in descriptor order, followed by the undescribed ones.
std::map<std::int64_t, std::vector<std::string>> TabelasQueUsamContasTP(fw::Conexao& con, int codigoEmpresa,
                                                                        std::string_view contas,
                                                                        const ParametrosTP& valores) {
    std::map<std::int64_t, std::vector<std::string>> r;
    const auto ler = [&](const std::string& tabela, const std::string& coluna, const std::string& condicao,
                         const ParametrosTP& filtro) {
        // No IS NOT NULL is needed before AsInt64 below, since a null account never satisfies IN.
        const auto rs = ConsultarTP(con,
                                    fmt::format("SELECT DISTINCT {0} FROM {1} WHERE {2} AND {0} IN ({3})",
                                                coluna, tabela, condicao, contas),
                                    Juntar(filtro, valores));
        for (const auto& l : rs->Linhas()) {
            auto& tabelas = r[l.at(0).AsInt64()];
            // Comparing with the last name is enough because the columns of one table are read one
            // after another. Account 5 used as both credit and debit in LCTOCTB lists that table
            // once.
            if (tabelas.empty() || tabelas.back() != tabela) tabelas.push_back(tabela);
        }
    };
    for (const auto& d : DescritoresTrocaPlano()) {
        if (!DescritorPresente(d)) continue;
        const auto f = FiltroDoDescritor(con, d, codigoEmpresa);
        if (f.condicao == "0 = 1") continue;
        for (const auto& c : d.Campos)
            ler(TabelaDescritor(d), Maiusculas(c), f.condicao, f.valores);
    }
    // Tables of the company the descriptors do not cover: any column named as an account counts.
    for (const auto& t : TabelasContaForaDosDescritoresTP())
        for (const auto& c : t.colunas)
            ler(t.tabela, c, "CODIGOEMPRESA = :pEmpresaTP", {{"PEMPRESATP", fw::Variant(codigoEmpresa)}});
    return r;
}

// Derived from the schema registry at each call, so a new table with a company and a numeric
// account column is noticed without a descriptor. Tables in the descriptor list are left out even
// when DescritorPresente would reject them.
std::vector<TabelaContaTP> TabelasContaForaDosDescritoresTP() {
    std::set<std::string> descritas;
    for (const auto& d : DescritoresTrocaPlano())
        descritas.insert(TabelaDescritor(d));
    std::vector<TabelaContaTP> r;
    for (const auto& t : fw::RegistroEsquema::Instancia().Tabelas()) {
        auto tabela = Maiusculas(t.nome);
        // PLANOESPEC is the chart itself: counting it would make every account of the company look
        // used.
        if (tabela == "PLANOESPEC" || descritas.count(tabela)) continue;
        std::vector<std::string> colunas;
        bool temEmpresa = false;
        for (const auto& c : t.colunas) {
            auto nome = Maiusculas(c.nome);
            temEmpresa = temEmpresa || nome == "CODIGOEMPRESA";
            // An account of the chart is a number: a text column so named holds another system's code (the
            // ECD file's account of its relation table).
            const bool numero = c.tipo == fw::TipoColuna::Bigint || c.tipo == fw::TipoColuna::Integer ||
                                c.tipo == fw::TipoColuna::Smallint;
            // rfind from position 0 tests the start of the name: CONTACTBCRED qualifies, CONTADEB
            // does not.
            if (numero && nome.rfind("CONTACTB", 0) == 0) colunas.push_back(std::move(nome));
        }
        // Decided after all columns are seen, because CODIGOEMPRESA may come after the account
        // columns. Without it the callers' company condition could not be applied.
        if (temEmpresa && !colunas.empty()) r.push_back({std::move(tabela), std::move(colunas)});
    }
    return r;
}

// Complements SumariosTrocaPlano, which reads only described tables. The names in exceto must be
// in upper case, as the table names they are compared with are. Nothing is cached, so each call
// queries every remaining column again.
std::set<std::int64_t> ContasUsadasForaDosDescritoresTP(fw::Conexao& con, int codigoEmpresa,
                                                        const std::set<std::string>& exceto) {
    std::set<std::int64_t> r;
    for (const auto& t : TabelasContaForaDosDescritoresTP()) {
        if (exceto.count(t.tabela)) continue;
        for (const auto& c : t.colunas) {
            const auto rs = ConsultarTP(
                con,
                fmt::format(
                    "SELECT DISTINCT {0} FROM {1} WHERE CODIGOEMPRESA = :pEmpresaTP AND {0} IS NOT NULL", c,
                    t.tabela),
                {{"PEMPRESATP", fw::Variant(codigoEmpresa)}});
            for (const auto& linha : rs->Linhas())
                r.insert(linha.at(0).AsInt64());
        }
    }
    return r;
}

SumariosTrocaPlano::SumariosTrocaPlano(fw::Conexao& con, int codigoEmpresa)
    : con_(con), empresa_(codigoEmpresa) {}

// The distinct accounts in one column of one descriptor, read at the first request and then served
// from memory. Both indexes are checked by at(), which throws when out of range. The returned
// reference must not be used after Limpar.
const std::set<std::int64_t>& SumariosTrocaPlano::PegarSumario(std::size_t indice, std::size_t coluna) {
    const auto chave = std::make_pair(indice, coluna);
    if (auto it = sumarios_.find(chave); it != sumarios_.end()) return it->second;
    // The entry is created before the table is checked, so an absent table is remembered as an
    // empty set and the next request returns at once.
    auto& r = sumarios_[chave];
    const auto& d = DescritoresTrocaPlano().at(indice);
    if (!DescritorPresente(d)) return r;
    const auto c = Maiusculas(d.Campos.at(coluna));
    auto f = FiltroDoDescritor(con_, d, empresa_);
    // Counts only queries sent to the database; answers from memory and absent tables leave it
    // unchanged.
    ++consultas_;
    auto rs =
        ConsultarTP(con_,
                    fmt::format("SELECT DISTINCT {0} FROM {1} WHERE {2} AND {0} IS NOT NULL ORDER BY {0}", c,
                                TabelaDescritor(d), f.condicao),
                    f.valores);
    for (const auto& linha : rs->Linhas())
        r.insert(linha.at(0).AsInt64());
    return r;
}

// The first call reads all descriptor columns and joins them in one set; later calls only search
// that set. Rows changed in the meantime are not seen until Limpar, and tables outside the
// descriptors do not count here.
bool SumariosTrocaPlano::TemRegistro(std::int64_t conta) {
    if (!usadasLidas_) {
        const auto& lista = DescritoresTrocaPlano();
        for (std::size_t i = 0; i < lista.size(); ++i)
            for (std::size_t c = 0; c < lista[i].Campos.size(); ++c) {
                const auto& s = PegarSumario(i, c);
                usadas_.insert(s.begin(), s.end());
            }
        // A separate flag is needed because an empty set is a valid result: without it, a company
        // with no used accounts would go through the whole list at each call.
        usadasLidas_ = true;
    }
    return usadas_.count(conta) > 0;
}

// To be called when the tables have changed. The flag has to be reset with the sets: if it stayed
// true over an empty usadas_, TemRegistro would answer false for every account. The query counter
// is kept.
void SumariosTrocaPlano::Limpar() {
    sumarios_.clear();
    usadas_.clear();
    usadasLidas_ = false;
}

} // namespace vorn
