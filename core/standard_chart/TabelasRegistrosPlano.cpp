// The registers that hang on the accounts of the standard and company charts: account definitions, history
// groups, summarised bookkeeping periods, client and supplier definitions and account / cost-centre pairs.

#include "framework/siblings/DefinicaoColunas.h"

namespace vorn {
namespace {

using fw::ChaveEstrangeiraDef;
using fw::TabelaDef;
using fw::TipoColuna;
using fw::irmaos::ColunaTabela;
using fw::irmaos::Obrigatoria;
using fw::irmaos::Texto;

// Accounts with a special role (closing, statements, SPED) per standard chart and per company.
TabelaDef DefPlanoPadrao() {
    // TIPOCONTA belongs to the key, so one account can have several roles, as in (1, 500, 1) and
    // (1, 500, 2). The key does not limit a role to one account either: (1, 500, 1) and (1, 600,
    // 1) can stand together.
    return {.nome = "DEFPLANOPADRAO",
            .colunas = {Obrigatoria("CODIGOPADRAO", TipoColuna::Smallint),
                        Obrigatoria("CONTACTB", TipoColuna::Bigint),
                        Obrigatoria("TIPOCONTA", TipoColuna::Smallint),
                        ColunaTabela("CODIGOHISTCTBDEB", TipoColuna::Smallint),
                        ColunaTabela("CODIGOHISTCTBCRED", TipoColuna::Smallint)},
            .chavePrimaria = {"CODIGOPADRAO", "CONTACTB", "TIPOCONTA"}};
}

// Company counterpart of DEFPLANOPADRAO. TVornAtualizarContasEmpresa::AtualizarDefinicoes deletes
// the rows inside the standard's account range and copies the standard's into their place, listing
// the columns by name; a column added to both tables must be added to that INSERT too.
TabelaDef DefPlanoEspec() {
    return {.nome = "DEFPLANOESPEC",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CONTACTB", TipoColuna::Bigint),
                        Obrigatoria("TIPOCONTA", TipoColuna::Smallint),
                        ColunaTabela("CODIGOHISTCTBDEB", TipoColuna::Smallint),
                        ColunaTabela("CODIGOHISTCTBCRED", TipoColuna::Smallint)},
            .chavePrimaria = {"CODIGOEMPRESA", "CONTACTB", "TIPOCONTA"}};
}

// An account with relations accepts only the histories of its groups.
TabelaDef PlPadGrHistCtb() {
    // The key leads with chart and account, so reading the groups of one account is a search on
    // its prefix.
    return {.nome = "PLPADGRHISTCTB",
            .colunas = {Obrigatoria("CODIGOPADRAO", TipoColuna::Smallint),
                        Obrigatoria("CONTACTB", TipoColuna::Bigint),
                        Obrigatoria("CODIGOGRUPOHISTCTB", TipoColuna::Smallint)},
            .chavePrimaria = {"CODIGOPADRAO", "CONTACTB", "CODIGOGRUPOHISTCTB"}};
}

// Here the key leads with the group, which suits finding the accounts that use a group. Company
// and account are not a prefix of it, so the separate index serves the opposite question, the
// groups of one account.
TabelaDef PlEspGrHistCtb() {
    return {.nome = "PLESPGRHISTCTB",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CONTACTB", TipoColuna::Bigint),
                        Obrigatoria("CODIGOGRUPOHISTCTB", TipoColuna::Smallint)},
            .chavePrimaria = {"CODIGOGRUPOHISTCTB", "CODIGOEMPRESA", "CONTACTB"},
            .indices = {{.nome = "IX_PLESPGRHISTCTB_CONTA", .colunas = {"CODIGOEMPRESA", "CONTACTB"}}}};
}

// Periods in which accounts are kept summarised, with the associated auxiliary book.
TabelaDef RelacContaEscrResumida() {
    // SEQ tells apart the periods of one establishment. Both dates are mandatory, so a period
    // cannot be left open-ended, and the key does not compare dates, so it does not stop two
    // periods from overlapping. TIPOESCRITLIVASSOC is written out in full because it carries a
    // default: a row inserted without it gets 0 instead of failing the not-null rule.
    return {.nome = "RELACCONTAESCRRESUMIDA",
            .colunas =
                {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                 Obrigatoria("CODIGOESTAB", TipoColuna::Smallint),
                 Obrigatoria("SEQ", TipoColuna::Integer),
                 Obrigatoria("DATAINICIAL", TipoColuna::Date),
                 Obrigatoria("DATAFINAL", TipoColuna::Date),
                 Obrigatoria("NUMORDLIVASSOC", TipoColuna::Integer),
                 Obrigatoria("NATURLIVASSOC", TipoColuna::Texto, 80),
                 {.nome = "TIPOESCRITLIVASSOC", .tipo = TipoColuna::Integer, .notNull = true, .padrao = "0"},
                 Texto("CODIGOHASHAUX", 40)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB", "SEQ"}};
}

TabelaDef RelacContaEscrResumidaDet() {
    // The foreign key covers the whole key of the period, so the period must be inserted first.
    // Deleting period (5, 1, 3) also removes (5, 1, 3, 1205) and its other accounts, but leaves
    // those of (5, 1, 4).
    return {.nome = "RELACCONTAESCRRESUMIDADET",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOESTAB", TipoColuna::Smallint),
                        Obrigatoria("SEQ", TipoColuna::Integer), Obrigatoria("CONTACTB", TipoColuna::Bigint)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB", "SEQ", "CONTACTB"},
            // The accounts go with their period.
            .chavesEstrangeiras = {ChaveEstrangeiraDef{.nome = "FK_RELACCONTAESCRRESUMIDADET_PER",
                                                       .colunas = {"CODIGOEMPRESA", "CODIGOESTAB", "SEQ"},
                                                       .tabelaRef = "RELACCONTAESCRRESUMIDA",
                                                       .cascata = true}}};
}

// Under which analytic classification each kind of client and supplier is held in a company.
TabelaDef CfgPlanoEspecPessoa() {
    // The classification is in the key, so one kind of person can be held under several of them.
    // It is stored as text and not as an account number, so a new classification on an account
    // does not change these rows by itself.
    return {.nome = "CFGPLANOESPECPESSOA",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("TIPOPESSOA", TipoColuna::Smallint),
                        Obrigatoria("FORMAPESSOA", TipoColuna::Smallint),
                        Obrigatoria("CLASSIFCONTA", TipoColuna::Texto, 30)},
            .chavePrimaria = {"CODIGOEMPRESA", "TIPOPESSOA", "FORMAPESSOA", "CLASSIFCONTA"}};
}

// Plain pairs: an account can have many cost centres and a cost centre many accounts, with each
// pair stored once per company.
TabelaDef PlEspecCenCusRelac() {
    return {.nome = "PLESPECCENCUSRELAC",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CONTACTB", TipoColuna::Bigint),
                        Obrigatoria("CODIGOCENTROCUSTO", TipoColuna::Bigint)},
            .chavePrimaria = {"CODIGOEMPRESA", "CONTACTB", "CODIGOCENTROCUSTO"}};
}

} // namespace

// Registered in the order written, so RELACCONTAESCRRESUMIDA comes ahead of its detail table,
// whose foreign key names it.
static const fw::RegistrarTabela registroDefPlanoPadrao{DefPlanoPadrao()};
static const fw::RegistrarTabela registroDefPlanoEspec{DefPlanoEspec()};
static const fw::RegistrarTabela registroPlPadGrHistCtb{PlPadGrHistCtb()};
static const fw::RegistrarTabela registroPlEspGrHistCtb{PlEspGrHistCtb()};
static const fw::RegistrarTabela registroRelacContaEscrResumida{RelacContaEscrResumida()};
static const fw::RegistrarTabela registroRelacContaEscrResumidaDet{RelacContaEscrResumidaDet()};
static const fw::RegistrarTabela registroCfgPlanoEspecPessoa{CfgPlanoEspecPessoa()};
static const fw::RegistrarTabela registroPlEspecCenCusRelac{PlEspecCenCusRelac()};

} // namespace vorn
