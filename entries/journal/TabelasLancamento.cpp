// The columns of the journal entries, which the entry module declares as the table's owner and the
// deleted-entry log copies, and what the entries keep in use. Their cost-centre split (LCTOGER) belongs to
// the managerial lines register.

#include "entries/journal/ColunasLancamento.h"
#include "framework/data/UsosReferencia.h"
#include "framework/siblings/DefinicaoColunas.h"

namespace vorn {

std::vector<fw::ColunaDef> ColunasLctoCtb() {
    using fw::TipoColuna;
    using fw::irmaos::ColunaTabela;
    using fw::irmaos::Obrigatoria;
    using fw::irmaos::Texto;
    return {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
            Obrigatoria("CHAVELCTOCTB", TipoColuna::Bigint),
            ColunaTabela("CODIGOLCTOPROG", TipoColuna::Smallint),
            ColunaTabela("CODIGOESTAB", TipoColuna::Smallint),
            ColunaTabela("CODIGOLOTECTB", TipoColuna::Integer),
            ColunaTabela("DATALCTOCTB", TipoColuna::Date),
            Texto("TIPOLANCAMENTO", 2),
            Texto("NUMERODCTO", 20),
            Texto("CODIGOORIGLCTOCTB", 2),
            ColunaTabela("CONTACTBDEB", TipoColuna::Bigint),
            ColunaTabela("CONTACTBCRED", TipoColuna::Bigint),
            ColunaTabela("CODIGOHISTCTB", TipoColuna::Integer),
            Texto("COMPLHIST", 300),
            ColunaTabela("CODIGOMOEDA", TipoColuna::Smallint),
            ColunaTabela("COTACAOMOEDA", TipoColuna::Decimal, 18, 8),
            ColunaTabela("VALORLCTOMOEDA", TipoColuna::Decimal, 18, 2),
            ColunaTabela("VALORLCTOCTB", TipoColuna::Decimal, 18, 2),
            Texto("LCTOCONCILDEB", 1),
            Texto("LCTOCONCILCRED", 1),
            ColunaTabela("CODIGOUSUARIO", TipoColuna::Smallint),
            ColunaTabela("DATAHORALCTOCTB", TipoColuna::DateTime),
            Texto("CHAVEORIGEM", 25),
            ColunaTabela("ORIGEMDADO", TipoColuna::Smallint),
            ColunaTabela("TRANSCTB", TipoColuna::Bigint),
            ColunaTabela("CODIGOESTABORI", TipoColuna::Smallint),
            ColunaTabela("IDKAF", TipoColuna::Integer),
            Texto("DESCRCONTACTBDEB", 50),
            Texto("DESCRCONTACTBCRED", 50)};
}

} // namespace vorn

namespace fw {
namespace {

// The accounts with a cost-centre distribution, whose classifications the entry configuration reads; the
// cost-centre registers own the table.
TabelaDef PlEspecCenCusLancamento() {
    return {.nome = "PLESPECCENCUS",
            .colunas = {irmaos::Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        irmaos::Obrigatoria("CONTACTB", TipoColuna::Bigint)},
            .chavePrimaria = {"CODIGOEMPRESA", "CONTACTB"},
            .dono = false};
}

} // namespace

static const RegistrarTabela registroPlEspecCenCusLancamento{PlEspecCenCusLancamento()};

// An account, a history, a cost centre or an establishment that entries name stays while they do; and an
// entry names only an establishment its company has.
static const RegistrarUso usoLctoCtbDebTabelasLancamento{
    {.tipo = "CONTACTB",
     .tabela = "LCTOCTB",
     .colunas = "CODIGOEMPRESA;CONTACTBDEB",
     .descricao = "lançamentos contábeis",
     .mensagem = "Não é possível excluir a conta: há lançamentos contábeis nela!"}};
static const RegistrarUso usoLctoCtbCredTabelasLancamento{
    {.tipo = "CONTACTB",
     .tabela = "LCTOCTB",
     .colunas = "CODIGOEMPRESA;CONTACTBCRED",
     .descricao = "lançamentos contábeis",
     .mensagem = "Não é possível excluir a conta: há lançamentos contábeis nela!"}};
static const RegistrarUso usoLctoCtbHistTabelasLancamento{{.tipo = "CODIGOHISTCTB",
                                                           .tabela = "LCTOCTB",
                                                           .colunas = "CODIGOHISTCTB",
                                                           .descricao = "lançamentos contábeis"}};
static const RegistrarUso usoLctoCtbEstabTabelasLancamento{{.tipo = "CODIGOESTAB",
                                                            .tabela = "LCTOCTB",
                                                            .colunas = "CODIGOEMPRESA;CODIGOESTAB",
                                                            .descricao = "lançamentos contábeis"}};
static const RegistrarUso usoLctoGerTabelasLancamento{{.tipo = "CODIGOCENTROCUSTO",
                                                       .tabela = "LCTOGER",
                                                       .colunas = "CODIGOEMPRESA;CODIGOCENTROCUSTO",
                                                       .descricao = "lançamentos gerenciais"}};

} // namespace fw
