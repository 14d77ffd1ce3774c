// The chart tables every library and several framework services read: the company chart, its
// configuration, the standard chart configuration and the company accounting configuration in full; the
// least of the client and supplier groups, which their own module completes; and the reclassification
// history of the company chart, which the framework writes.

#include "framework/siblings/DefinicaoColunas.h"

#include <string>

namespace fw {
namespace {

using irmaos::ColunaTabela;
using irmaos::Obrigatoria;
using irmaos::Texto;

// Suffixes of the statement columns. Both chart configurations take a CODIGO column from each
// entry, and the company chart takes a CODIGO and a CONTA column, so a change here alters three
// tables at once.
constexpr const char* kDemonstrativosTabelasPlano[] = {"DRE", "DRA", "DOAR", "DVA", "DFCD", "DFCI", "DLPA"};

// Mask, nature and type of the nine groups, in that order per group. The screens require them; the tables
// accept nulls, which the readers take as a chart whose groups are not configured.
void AdicionarGrupos(std::vector<ColunaDef>& colunas) {
    // The number is part of the column name and starts at 1: the first pass adds MASCGRUPO1,
    // NATURGRUPO1 and TIPOGRUPO1, the last MASCGRUPO9, NATURGRUPO9 and TIPOGRUPO9, 27 columns in
    // all.
    for (int n = 1; n <= 9; ++n) {
        colunas.push_back(Texto("MASCGRUPO" + std::to_string(n), 30));
        colunas.push_back(ColunaTabela("NATURGRUPO" + std::to_string(n), TipoColuna::Smallint));
        colunas.push_back(ColunaTabela("TIPOGRUPO" + std::to_string(n), TipoColuna::Smallint));
    }
}

// Appends one nullable code per statement, CODIGODRE to CODIGODLPA. The configurations hold only
// this code; the CONTA half of the pair exists in PLANOESPEC alone.
void AdicionarCodigosDemonstrativos(std::vector<ColunaDef>& colunas) {
    for (const char* s : kDemonstrativosTabelasPlano)
        colunas.push_back(ColunaTabela(std::string("CODIGO") + s, TipoColuna::Smallint));
}

// Appends the link to a row of GRUPESSOA and the two classifications for clients and suppliers.
// They are nullable, so a configuration can exist without a group. The width of 30 equals that of
// CLASSIFCONTA in the company chart.
void AdicionarClientesFornecedores(std::vector<ColunaDef>& colunas) {
    colunas.push_back(ColunaTabela("CODIGOGRUPESSOA", TipoColuna::Smallint));
    colunas.push_back(Texto("CLASSIFCLIENTE", 30));
    colunas.push_back(Texto("CLASSIFFORNEC", 30));
}

// One row per company, since the company alone is the key. The shared helpers append 27 group, 7
// statement and 3 client and supplier columns after it, 38 in all.
TabelaDef CfgPlanoEspec() {
    // Only the name and the key are set here; the columns follow one by one because the helpers
    // append to an existing vector. The key refers to its column by name, so the two spellings
    // must stay equal.
    TabelaDef t{.nome = "CFGPLANOESPEC", .chavePrimaria = {"CODIGOEMPRESA"}};
    t.colunas.push_back(Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint));
    AdicionarGrupos(t.colunas);
    AdicionarCodigosDemonstrativos(t.colunas);
    AdicionarClientesFornecedores(t.colunas);
    return t;
}

// The same configuration for a standard chart, keyed by the chart's code instead of a company. It
// adds a description, an interval of accounts and PLANOREFER to the shared columns, which makes
// 42.
TabelaDef CfgPlanoPadrao() {
    TabelaDef t{.nome = "CFGPLANOPADRAO", .chavePrimaria = {"CODIGOPADRAO"}};
    // This assignment replaces the whole vector, so it has to come before the helpers; placed
    // after them it would drop the columns they appended.
    t.colunas = {Obrigatoria("CODIGOPADRAO", TipoColuna::Smallint), Texto("DESCRPLANO", 50),
                 ColunaTabela("CONTAINICIAL", TipoColuna::Bigint),
                 ColunaTabela("CONTAFINAL", TipoColuna::Bigint)};
    AdicionarGrupos(t.colunas);
    AdicionarCodigosDemonstrativos(t.colunas);
    AdicionarClientesFornecedores(t.colunas);
    // Built as a variable because the default is set on the finished column. The default is SQL
    // text: a number stands bare, while a text default such as "'0'" carries its own quotes.
    auto refer = ColunaTabela("PLANOREFER", TipoColuna::Smallint);
    refer.padrao = "10";
    t.colunas.push_back(refer);
    return t;
}

// One row per company and reduced account code. The five required columns identify and describe
// the account; the rest accept nulls. The checker in TnCustomClassification works on
// classification and type columns like CLASSIFCONTA and TIPOCONTA, where 1 is a title and 2 an
// analytic account.
TabelaDef PlanoEspec() {
    TabelaDef t{.nome = "PLANOESPEC", .chavePrimaria = {"CODIGOEMPRESA", "CONTACTB"}};
    t.colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                 Obrigatoria("CONTACTB", TipoColuna::Bigint),
                 Obrigatoria("TIPOCONTA", TipoColuna::Smallint),
                 Obrigatoria("CLASSIFCONTA", TipoColuna::Texto, 30),
                 Obrigatoria("DESCRCONTA", TipoColuna::Texto, 50),
                 ColunaTabela("TIPOCONTACALC", TipoColuna::Smallint),
                 ColunaTabela("EMITIRBALANCO", TipoColuna::Smallint),
                 ColunaTabela("NATURSALDO", TipoColuna::Smallint),
                 ColunaTabela("CTRLSALDO", TipoColuna::Smallint),
                 ColunaTabela("TIPOCOTACAO", TipoColuna::Smallint),
                 ColunaTabela("COTACAO", TipoColuna::Smallint),
                 Texto("CONTAIMOB", 1),
                 ColunaTabela("NATURIMOB", TipoColuna::Smallint),
                 ColunaTabela("TIPOENCARGO", TipoColuna::Smallint),
                 ColunaTabela("TAXAENCARGO", TipoColuna::Decimal, 18, 2),
                 ColunaTabela("LIMITEENCARGO", TipoColuna::Decimal, 18, 2)};
    // Two columns per statement, side by side: CODIGODRE and CONTADRE, then CODIGODRA and
    // CONTADRA, and so on, 14 in all. AdicionarCodigosDemonstrativos cannot serve here, as it adds
    // the code alone.
    for (const char* s : kDemonstrativosTabelasPlano) {
        t.colunas.push_back(ColunaTabela(std::string("CODIGO") + s, TipoColuna::Smallint));
        t.colunas.push_back(ColunaTabela(std::string("CONTA") + s, TipoColuna::Bigint));
    }
    // The elements of a braced list are const, so the loop takes each one by value and moves that
    // copy into the vector. The list needs a single element type, which holds because both helpers
    // give a ColunaDef.
    for (auto c :
         {Texto("APELIDOCONTA", 30), ColunaTabela("DATAHORACADAST", TipoColuna::DateTime),
          ColunaTabela("CODIGOUSUARIO", TipoColuna::Smallint), Texto("TIPOCONTROLECONTABIL", 2),
          Texto("AJUSTEVALORPRESENTE", 1), ColunaTabela("TAXAPADRAOAJUSTE", TipoColuna::Decimal, 18, 2),
          Texto("AJUSTEPATRIMONIAL", 1), Texto("IMPAIRMENT", 1)})
        t.colunas.push_back(std::move(c));
    // The company leads both indexes, since accounts are looked up within one chart. With
    // CLASSIFCONTA next, the accounts of a company can be read in classification order, a title
    // right before its subordinates.
    t.indices = {{.nome = "IX_PLANOESPEC_CLASSIF", .colunas = {"CODIGOEMPRESA", "CLASSIFCONTA"}},
                 {.nome = "IX_PLANOESPEC_APELIDO", .colunas = {"CODIGOEMPRESA", "APELIDOCONTA"}}};
    return t;
}

// The company's accounting configuration, one row per company. Yes/no columns hold '1' / '0'; the defaults
// are those a new row gets on the configuration screen.
TabelaDef CfgEmpresaCtb() {
    // Unlike SimNao in the IFRS tables, this column is nullable and its default varies. The caller
    // passes the default as SQL text with the inner quotes, "'1'" or "'0'"; without them it would
    // be a number for a text column.
    const auto simNao = [](std::string nome, const char* padrao) {
        auto c = Texto(std::move(nome), 1);
        c.padrao = padrao;
        return c;
    };
    // A Smallint column, hence the bare 1 as its default. It is prepared before the return because
    // the braced list below has no place to set a default on a column.
    auto controlaFecham = ColunaTabela("CONTROLAFECHAM", TipoColuna::Smallint);
    controlaFecham.padrao = "1";
    return {.nome = "CFGEMPRESACTB",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        ColunaTabela("CODIGOPADRAO", TipoColuna::Smallint), simNao("UTILLOTE", "'0'"),
                        simNao("INFORMAORIGEMLCTOCTB", "'0'"), simNao("UTILCENTROCUSTO", "'0'"),
                        ColunaTabela("FORMAGERACAOPLANOCONTA", TipoColuna::Smallint),
                        ColunaTabela("DATAINICIALEXERC", TipoColuna::Date),
                        ColunaTabela("DATAFINALEXERC", TipoColuna::Date), simNao("INFORMACODIGOKAF", "'0'"),
                        simNao("NUMERODCTO", "'0'"), simNao("UTILDIFERENCALCTOCTB", "'1'"),
                        simNao("UTILLISTAULTIMOSLCTOCTB", "'0'"), simNao("EXIBEDESCTITDEBCRED", "'1'"),
                        ColunaTabela("INICIOUTILCENTROCUSTO", TipoColuna::Date), controlaFecham,
                        simNao("CONSOLIDACONTACAIXA", "'0'"),
                        ColunaTabela("CODIGOCONT", TipoColuna::Smallint),
                        ColunaTabela("DATAINICIALLCTOUSU", TipoColuna::Date),
                        ColunaTabela("DATAFINALLCTOUSU", TipoColuna::Date)},
            .chavePrimaria = {"CODIGOEMPRESA"}};
}

// Client and supplier groups: one interval of reduced codes for clients and one for suppliers.
TabelaDef GruPessoa() {
    // With dono false the table is declared here but belongs to another module, so only the
    // columns read from here are listed. Each interval has its own start and end column, and all
    // four accept nulls.
    return {.nome = "GRUPESSOA",
            .colunas = {Obrigatoria("CODIGOGRUPESSOA", TipoColuna::Smallint), Texto("DESCRGRUPESSOA", 50),
                        ColunaTabela("INTCONTACLIINI", TipoColuna::Bigint),
                        ColunaTabela("INTCONTACLIFIM", TipoColuna::Bigint),
                        ColunaTabela("INTCONTAFORINI", TipoColuna::Bigint),
                        ColunaTabela("INTCONTAFORFIM", TipoColuna::Bigint)},
            .chavePrimaria = {"CODIGOGRUPESSOA"},
            .dono = false};
}

// The client and supplier codes each person has in a group.
TabelaDef GruPessoaContaCtb() {
    // The key of group and person allows one row per pair, so a person has at most one client code
    // and one supplier code in a group. Either may be null, as for a person who is only a client.
    return {.nome = "GRUPESSOACONTACTB",
            .colunas = {Obrigatoria("CODIGOGRUPESSOA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOPESSOA", TipoColuna::Integer),
                        ColunaTabela("CONTACTBCLI", TipoColuna::Bigint),
                        ColunaTabela("CONTACTBFOR", TipoColuna::Bigint)},
            .chavePrimaria = {"CODIGOGRUPESSOA", "CODIGOPESSOA"},
            .dono = false};
}

// The company chart's link to the accounts of its previous chart, written when an account is
// reclassified (VornGerarPlanoEspecPlanoAnterior_U).
TabelaDef PlanoEspecPlanoAnterior() {
    // SEQUENCIA closes the key so that one account of an establishment can hold several links, as
    // when two old accounts become one. Only the key is required; the old account, its description
    // and its balance may be null.
    return {.nome = "PLANOESPECPLANOANTERIOR",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOESTAB", TipoColuna::Smallint),
                        Obrigatoria("CONTACTB", TipoColuna::Bigint),
                        Obrigatoria("SEQUENCIA", TipoColuna::Integer), Texto("CLASSIFCONTAANTERIOR", 30),
                        ColunaTabela("CONTACTBANTERIOR", TipoColuna::Bigint),
                        Texto("DESCRCONTAANTERIOR", 100), ColunaTabela("DATASALDO", TipoColuna::Date),
                        ColunaTabela("NATURSALDO", TipoColuna::Smallint),
                        ColunaTabela("VALORSALDO", TipoColuna::Decimal, 18, 2)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB", "CONTACTB", "SEQUENCIA"},
            .dono = false};
}

} // namespace

// These objects exist for their constructors, which run during static initialization, so the
// definitions are handed over without any call from other code. The array of suffixes is constexpr
// and therefore ready by then. The object file must be linked in for this to happen.
static const RegistrarTabela registroCfgPlanoEspecCompleta{CfgPlanoEspec()};
static const RegistrarTabela registroCfgPlanoPadraoCompleta{CfgPlanoPadrao()};
static const RegistrarTabela registroPlanoEspec{PlanoEspec()};
static const RegistrarTabela registroCfgEmpresaCtb{CfgEmpresaCtb()};
static const RegistrarTabela registroGruPessoa{GruPessoa()};
static const RegistrarTabela registroGruPessoaContaCtb{GruPessoaContaCtb()};
static const RegistrarTabela registroPlanoEspecPlanoAnterior{PlanoEspecPlanoAnterior()};

} // namespace fw
