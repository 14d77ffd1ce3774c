// The Open Finance tables and the registration statements, each run on the database (SQLite and, with
// VORN_TEST_DB, PostgreSQL) with the values bound.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Conexao.h"
#include "framework/db/ParametrosSQL.h"
#include "framework/db/RowSet.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiSQL_U.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;
using Sql = TVornOpenFinanceApiSQL;

// Each statement binds its values in the order its callers hand them (by the first appearance of each name)
// and each query gives the columns its callers read by name, run on the database with its values bound. What
// each statement writes and reads is shown by the tests below.
struct DeclaracaoSQLOpenFinance {
    const char* nome;
    std::string texto;
    std::vector<std::string> parametros;
    std::vector<std::string> colunas; // empty for a write
    std::vector<Variant> valores;
};

std::vector<std::string> MaiusculasOpenFinanceSQL(std::vector<std::string> nomes) {
    for (auto& n : nomes)
        std::transform(n.begin(), n.end(), n.begin(), [](unsigned char ch) { return std::toupper(ch); });
    return nomes;
}

// Company 1 with establishments 1 (CNPJ, active), 2 (CNPJ, activity ended in 2025) and 3 (CPF); bank 341
// with account 3001 (agency 1234, number 123456789) linked to ledger account 10 of establishment 1, and
// investment account 20 of type 7 under it; supplier account 30 of person 5 through group 1.
void PrepararOpenFinance(fw::Conexao& con) {
    const auto exec = [&](std::string_view sql) { con.ExecuteDirect(sql); };
    exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa')");
    exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB, TIPOINSCR, INSCRFEDERAL, "
         "DATAENCERATIV) VALUES (1, 1, 'Matriz', 'M', 2, '11222333000181', NULL), (1, 2, 'Filial', 'F', 2, "
         "'11222333000262', '2025-06-30'), (1, 3, 'Produtor', 'P', 1, '12345678909', NULL)");
    exec("INSERT INTO BANCO (CODIGOBANCO, NOMEBANCO) VALUES (341, 'Itaú')");
    exec("INSERT INTO CONTABANCARIA (CODIGOCONTABANCARIA, CODIGOBANCO, NUMEROAGENCIA, NUMEROCONTA) VALUES "
         "(3001, 341, 1234, 123456789), (3002, 341, 99, 4567)");
    exec("INSERT INTO BANCOCONTA (CODIGOCONTABANCARIA, CODIGOEMPRESA, CODIGOESTAB, CONTACTB, CONTACTBCARTAO) "
         "VALUES (3001, 1, 1, 10, 11)");
    exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, NATURSALDO) "
         "VALUES (1, 10, '1.1', 2, 'Banco', 1), (1, 20, '1.2', 2, 'CDB', 1), (1, 30, '2.1', 2, 'Fornecedor', "
         "2), (1, 40, '3.1', 2, 'Rendimentos', 2)");
    exec("INSERT INTO BANCOCONTAINVESTIMENTO (CODIGOCONTABANCARIA, CODIGOEMPRESA, TIPOINVESTIMENTO, "
         "NUMEROINVESTIMENTO, DESCRICAO, CONTACTB, DATASALDO, VALOR) VALUES (3001, 1, 7, 'CDB-1', 'CDB', 20, "
         "'2026-01-02', 100)");
    exec("INSERT INTO CONTACTBINVESTIMENTO (CODIGOEMPRESA, CONTACTB, TIPOINVESTIMENTO, CODIGOHISTCTB, "
         "COMPLHIST, CONTACTBCPART) VALUES (1, 20, 3, 1, 'Rendimento', 40)");
    exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO) VALUES (1, 1)");
    exec("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, CODIGOGRUPESSOA) VALUES (1, 1)");
    exec("INSERT INTO GRUPESSOA (CODIGOGRUPESSOA, DESCRGRUPESSOA) VALUES (1, 'Padrão')");
    exec("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA, INSCRFEDERAL) VALUES (5, 'Fornecedor', "
         "'99888777000166')");
    exec("INSERT INTO GRUPESSOACONTACTB (CODIGOGRUPESSOA, CODIGOPESSOA, CONTACTBFOR) VALUES (1, 5, 30)");
    exec("INSERT INTO OPCAOSISTEMA (CHAVE) VALUES ('1')");
}

const fw::teste::PreparoBanco kPreparoOpenFinance{"open-finance", &PrepararOpenFinance};

class OpenFinanceSQLTest : public ::testing::Test {
protected:
    std::vector<std::string> Linhas(const std::string& sql, const std::vector<Variant>& valores = {}) {
        const auto rs = con->ExecuteQuery(sql, valores);
        std::vector<std::string> v;
        for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
            std::string l;
            for (std::size_t c = 0; c < rs->QtdColunas(); ++c)
                l += (c ? "|" : "") +
                     (rs->Valor(i, c).IsNull() ? std::string("-") : rs->Valor(i, c).AsString());
            v.push_back(l);
        }
        std::sort(v.begin(), v.end());
        return v;
    }
    // A balance row: the bank account, then its amounts with two decimals whatever the database returns.
    std::vector<std::string> Saldos(const std::string& sql, const std::vector<Variant>& valores) {
        const auto rs = con->ExecuteQuery(sql, valores);
        std::vector<std::string> v;
        for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
            std::string l = rs->Valor(i, 0).AsString();
            for (std::size_t c = 1; c < rs->QtdColunas(); ++c)
                l += "|" + rs->Valor(i, c).AsDecimal().ToStringBR(2, false);
            v.push_back(l);
        }
        return v;
    }
    void Exec(const std::string& sql, const std::vector<Variant>& valores) {
        con->ExecuteDirect(sql, valores);
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema, kPreparoOpenFinance};
    std::unique_ptr<fw::Conexao> con = banco.Conectar();
};

TEST_F(OpenFinanceSQLTest, EachStatementBindsItsValuesInOrderAndQueriesGiveTheirColumns) {
    const fw::Data inicio(2026, 3, 1);
    const fw::Data fim(2026, 3, 31);
    const DeclaracaoSQLOpenFinance casos[] = {
        {"GetSQLDadosBancoContaInvestimento",
         Sql::GetSQLDadosBancoContaInvestimento(),
         {},
         {"CODIGOBANCO", "CODIGOCONTABANCARIA", "CODIGOESTAB", "CONTACTB", "CODIGOEMPRESA", "NUMEROCONTA",
          "CONTACTBCARTAO", "CONTACTBINVESTIMENTO", "TIPOINVESTIMENTO", "NUMEROCONTAAUX", "CONTACOMPLETA"},
         {}},
        {"GetSQLDadosContaCTB",
         Sql::GetSQLDadosContaCTB(),
         {},
         {"CONTACTB", "CODIGOEMPRESA", "CODIGOESTAB", "NUMEROCONTA", "NUMEROCONTAAUX", "CONTACOMPLETA"},
         {}},
        {"GetSQLDadosContaCTBInvestimento",
         Sql::GetSQLDadosContaCTBInvestimento(),
         {"pCodigoEmpresa", "pTipoInvestimento", "pTipoMovInvestimento", "pContaCtb"},
         {"CODIGOEMPRESA", "CONTACTB", "TIPOINVESTIMENTO", "CODIGOHISTCTB", "COMPLHIST", "CONTACTBCPART"},
         {1, 7, 3, 20}},
        {"GetSQLDadosContaFornecedor(false)",
         Sql::GetSQLDadosContaFornecedor(false),
         {"pCodigoEmpresa"},
         {"CONTACTB", "DESCRCONTA", "INSCRFEDERAL"},
         {1}},
        {"GetSQLDadosContaFornecedor(true)",
         Sql::GetSQLDadosContaFornecedor(true),
         {"pCodigoEmpresa", "pInscrFederal"},
         {"CONTACTB", "DESCRCONTA", "INSCRFEDERAL"},
         {1, std::string("99888777000166")}},
        {"GetSQLDadosContaInvestimento",
         Sql::GetSQLDadosContaInvestimento(),
         {"pCodigoEmpresa"},
         {"CONTACTBCPART", "DESCRCONTA", "CONTACTB", "TIPOINVESTIMENTO"},
         {1}},
        {"GetSQLDadosBancoPluggy", Sql::GetSQLDadosBancoPluggy(), {}, {"CODIGOBANCO", "DESCRICAO"}, {}},
        {"GetSQLDadosEmpresas",
         Sql::GetSQLDadosEmpresas(),
         {"pData"},
         {"CODIGOEMPRESA", "CODIGOESTAB", "NOMEESTAB", "INSCRFEDERAL", "EMAIL", "NOMERESPONSAVEL",
          "DATACONSENTIMENTO", "STATUSCADASTRO", "IDCONEXAOBANCARIA"},
         {fw::Data(2026, 1, 15)}},
        {"GetSQLDadosEmpresasBco",
         Sql::GetSQLDadosEmpresasBco(),
         {"pCodigoEmpresa", "pCodigoEstab"},
         {"CODIGOEMPRESA", "CODIGOESTAB", "BANCOPLUGGY", "SELECIONADO", "ENVIADO"},
         {1, 1}},
        {"GetSQLDadosEmpresasBcoSelecionada",
         Sql::GetSQLDadosEmpresasBcoSelecionada(),
         {"pCodigoEmpresa", "pCodigoEstab", "pSelecionado"},
         {"BANCOPLUGGY"},
         {1, 1, 1}},
        {"GetSQLDadosEmpresasCadastradas",
         Sql::GetSQLDadosEmpresasCadastradas(),
         {},
         {"CODIGOEMPRESA", "CODIGOESTAB", "INSCRFEDERAL"},
         {}},
        {"GetSQLDadosEmpresasDet",
         Sql::GetSQLDadosEmpresasDet(),
         {},
         {"NOMEESTAB", "CODIGOEMPRESA", "CODIGOESTAB", "INSCRFEDERAL", "CONTABANCO", "BANCO",
          "STATUSCADASTRO", "DATACONSENTIMENTO"},
         {}},
        {"GetSQLDadosIDConexaoBancaria", Sql::GetSQLDadosIDConexaoBancaria(), {}, {"IDCONEXAOBANCARIA"}, {}},
        {"GetSQLDeleteEmpresaDet", Sql::GetSQLDeleteEmpresaDet(), {"pInscrFederal"}, {}, {}},
        {"GetSQLInsertBancosPluggy", Sql::GetSQLInsertBancosPluggy(), {"pCodigoBanco", "pDescricao"}, {}, {}},
        {"GetSQLInsertEmpresasBancos",
         Sql::GetSQLInsertEmpresasBancos(),
         {"pCodigoEmpresa", "pCodigoEstab", "pBancoPluggy", "pSelecionado", "pEnviado"},
         {},
         {}},
        {"GetSQLInsertEmpresasCadastradas",
         Sql::GetSQLInsertEmpresasCadastradas(),
         {"pCodigoEmpresa", "pCodigoEstab", "pInscrFederal", "pEmail", "pNomeResponsavel", "pStatusCadastro"},
         {},
         {}},
        {"GetSQLInsertEmpresasDet",
         Sql::GetSQLInsertEmpresasDet(),
         {"pCodigoEmpresa", "pCodigoEstab", "pSeq", "pContaBanco", "pBanco", "pStatusCadastro",
          "pInscrFederal", "pDataConsentimento"},
         {},
         {}},
        {"GetSQLUpdateChaveSecreta", Sql::GetSQLUpdateChaveSecreta(), {"pChaveSecreta"}, {}, {}},
        {"GetSQLUpdateEmpresasBancos",
         Sql::GetSQLUpdateEmpresasBancos(),
         {"pSelecionado", "pCodigoEmpresa", "pCodigoEstab", "pBancoPluggy"},
         {},
         {}},
        {"GetSQLUpdateEmpresasBcoSelecionada",
         Sql::GetSQLUpdateEmpresasBcoSelecionada(),
         {"pSelecionado", "pEnviado", "pCodigoEmpresa", "pCodigoEstab", "pBancoPluggy"},
         {},
         {}},
        {"GetSQLUpdateEmpresasCadastradas",
         Sql::GetSQLUpdateEmpresasCadastradas(),
         {"pEmail", "pNomeResponsavel", "pStatusCadastro", "pCodigoEmpresa", "pCodigoEstab"},
         {},
         {}},
        {"GetSQLUpdateIDConexaoBancariaEmpresa",
         Sql::GetSQLUpdateIDConexaoBancariaEmpresa(),
         {"pIdConexaoBancaria", "pStatusCadastro", "pInscrFederal"},
         {},
         {}},
        {"GetSQLUpdateStatusEmpresa",
         Sql::GetSQLUpdateStatusEmpresa(),
         {"pDataConsentimento", "pInscrFederal"},
         {},
         {}},
        {"GetSQLDadosLctosExistentes",
         Sql::GetSQLDadosLctosExistentes(),
         {"pCodigoEmpresa", "pCodigoEstab", "pContaCtb", "pDataInicio", "pDataFim"},
         {"CHAVELCTOCTB", "NATURLCTO", "CONCILLCTOCTB", "DATALCTO", "NUMERODCTO", "IDENTIFLCTO", "VALORLCTO",
          "SEQLCTO", "DESCRBANCO"},
         {1, 1, 11, inicio, fim}},
        {"GetSQLDadosInvestimentoLctosExistentes",
         Sql::GetSQLDadosInvestimentoLctosExistentes(),
         {"pCodigoEmpresa", "pCodigoEstab", "pContaCtb", "pDataInicio", "pDataFim"},
         {"CHAVELCTOCTB", "NATURLCTO", "CONCILLCTOCTB", "DATALCTO", "TIPOINVESTIMENTO", "IDENTIFLCTO",
          "VALORLCTO", "SEQLCTO", "DESCRICAO"},
         {1, 1, 20, inicio, fim}},
        {"GetSQLInsertExtratoCartao",
         Sql::GetSQLInsertExtratoCartao(),
         {"pCodigoEmpresa", "pCodigoEstab", "pContaCtb", "pDataLcto", "pSeqLcto", "pNumeroDcto",
          "pInscrFederal", "pIdentifLcto", "pNaturLcto", "pValorLcto", "pDescrBanco", "pConcilLctoCtb",
          "pOrigemDado", "pDataOperacao"},
         {},
         {}},
        {"GetSQLInsertExtratoInvestimento",
         Sql::GetSQLInsertExtratoInvestimento(),
         {"pCodigoEmpresa", "pCodigoEstab", "pContaCtb", "pDataLcto", "pSeqLcto", "pTipoInvestimento",
          "pNumeroInvestimento", "pMovimentoInvestimento", "pIdentifLcto", "pNaturLcto", "pValorLcto",
          "pDescricao", "pConcilLctoCtb", "pOrigemDado"},
         {},
         {}},
        {"GetSQLDadosLctos()",
         Sql::GetSQLDadosLctos(),
         {"pCodigoEmpresa", "pCodigoContaBancaria", "pDataInicio", "pDataFim"},
         {"CODIGOEMPRESA", "CODIGOESTAB", "CONTACTB", "DATALCTOBANC", "SEQLCTOBANC", "CODIGOCATLAN",
          "DESCRBANCO", "NUMERODCTO", "IDENTIFLCTOBANC", "VALORLCTO", "NATURLCTO", "CONCILLCTOCTB", "NOME",
          "INSCRFEDERAL", "DATAOPERACAO", "TIPOINVESTIMENTO", "MOVIMENTOINVESTIMENTO"},
         {1, 3001, inicio, fim}},
        {"GetSQLDadosLctos(condicao)",
         Sql::GetSQLDadosLctos(" and C.CONCILLCTOCTB = '0'"),
         {"pCodigoEmpresa", "pCodigoContaBancaria", "pDataInicio", "pDataFim"},
         {"CODIGOEMPRESA", "CODIGOESTAB", "CONTACTB", "DATALCTOBANC", "SEQLCTOBANC", "CODIGOCATLAN",
          "DESCRBANCO", "NUMERODCTO", "IDENTIFLCTOBANC", "VALORLCTO", "NATURLCTO", "CONCILLCTOCTB", "NOME",
          "INSCRFEDERAL", "DATAOPERACAO", "TIPOINVESTIMENTO", "MOVIMENTOINVESTIMENTO"},
         {1, 3001, inicio, fim}},
        {"GetSQLDadosLctosInvestimentos()",
         Sql::GetSQLDadosLctosInvestimentos(),
         {"pCodigoEmpresa", "pCodigoContaBancaria", "pDataInicio", "pDataFim"},
         {"CODIGOEMPRESA", "CODIGOESTAB", "CONTACTB", "DATALCTOBANC", "SEQLCTOBANC", "CODIGOCATLAN",
          "DESCRBANCO", "NUMERODCTO", "IDENTIFLCTOBANC", "VALORLCTO", "NATURLCTO", "CONCILLCTOCTB", "NOME",
          "INSCRFEDERAL", "DATAOPERACAO", "TIPOINVESTIMENTO", "MOVIMENTOINVESTIMENTO"},
         {1, 3001, inicio, fim}},
        {"GetSQLDadosLctosInvestimentos(condicao)",
         Sql::GetSQLDadosLctosInvestimentos(" and C.CONCILLCTOCTB = '0'"),
         {"pCodigoEmpresa", "pCodigoContaBancaria", "pDataInicio", "pDataFim"},
         {"CODIGOEMPRESA", "CODIGOESTAB", "CONTACTB", "DATALCTOBANC", "SEQLCTOBANC", "CODIGOCATLAN",
          "DESCRBANCO", "NUMERODCTO", "IDENTIFLCTOBANC", "VALORLCTO", "NATURLCTO", "CONCILLCTOCTB", "NOME",
          "INSCRFEDERAL", "DATAOPERACAO", "TIPOINVESTIMENTO", "MOVIMENTOINVESTIMENTO"},
         {1, 3001, inicio, fim}},
        {"GetSQLDadosSaldosCartao",
         Sql::GetSQLDadosSaldosCartao(),
         {"pDataInicio", "pCodigoContaBancaria", "pDataFim"},
         {"CODIGOCONTABANCARIA", "SALDOANTERIOR", "DEBITO", "CREDITO"},
         {inicio, 3001, fim}},
        {"GetSQLDadosSaldosInvestimentos",
         Sql::GetSQLDadosSaldosInvestimentos(),
         {"pCodigoContaBancaria", "pTipoInvestimento", "pDataInicio", "pDataFim"},
         {"CODIGOCONTABANCARIA", "SALDOANTERIOR", "DEBITO", "CREDITO"},
         {3001, 7, inicio, fim}},
        {"GetSQLDadosLancamentos()",
         Sql::GetSQLDadosLancamentos(),
         {"pOrigemDebito", "pOrigemCredito", "pCodigoEmpresa", "pCodigoContaBancaria", "pDataInicio",
          "pDataFim"},
         {"CODIGOEMPRESA", "CHAVELCTOCTB", "DATALCTOCTB", "NUMERODCTO", "COMPLHIST", "VALORLCTOCTB",
          "LCTOCONCILDEB", "LCTOCONCILCRED", "CONTACTB", "CODIGOESTAB", "DATALCTOBANC", "SEQLCTOBANC",
          "ORIGEM", "CODIGOHISTCTB", "CONTACTBDEB", "CONTACTBCRED"},
         {std::string("D"), std::string("C"), 1, 3001, inicio, fim}},
        {"GetSQLDadosLancamentos(condicao)",
         Sql::GetSQLDadosLancamentos(" and L.CODIGOHISTCTB = :pHistorico"),
         {"pOrigemDebito", "pOrigemCredito", "pCodigoEmpresa", "pCodigoContaBancaria", "pDataInicio",
          "pDataFim", "pHistorico"},
         {"CODIGOEMPRESA", "CHAVELCTOCTB", "DATALCTOCTB", "NUMERODCTO", "COMPLHIST", "VALORLCTOCTB",
          "LCTOCONCILDEB", "LCTOCONCILCRED", "CONTACTB", "CODIGOESTAB", "DATALCTOBANC", "SEQLCTOBANC",
          "ORIGEM", "CODIGOHISTCTB", "CONTACTBDEB", "CONTACTBCRED"},
         {std::string("D"), std::string("C"), 1, 3001, inicio, fim, 1}},
        {"GetSQLDadosLancamentosInvestimentos()",
         Sql::GetSQLDadosLancamentosInvestimentos(),
         {"pOrigemDebito", "pOrigemCredito", "pCodigoEmpresa", "pCodigoContaBancaria", "pDataInicio",
          "pDataFim"},
         {"CODIGOEMPRESA", "CHAVELCTOCTB", "DATALCTOCTB", "NUMERODCTO", "COMPLHIST", "VALORLCTOCTB",
          "LCTOCONCILDEB", "LCTOCONCILCRED", "CONTACTB", "CODIGOESTAB", "DATALCTOBANC", "SEQLCTOBANC",
          "ORIGEM", "CODIGOHISTCTB", "CONTACTBDEB", "CONTACTBCRED"},
         {std::string("D"), std::string("C"), 1, 3001, inicio, fim}},
        {"GetSQLDadosLancamentosInvestimentos(condicao)",
         Sql::GetSQLDadosLancamentosInvestimentos(" and L.CODIGOHISTCTB = :pHistorico"),
         {"pOrigemDebito", "pOrigemCredito", "pCodigoEmpresa", "pCodigoContaBancaria", "pDataInicio",
          "pDataFim", "pHistorico"},
         {"CODIGOEMPRESA", "CHAVELCTOCTB", "DATALCTOCTB", "NUMERODCTO", "COMPLHIST", "VALORLCTOCTB",
          "LCTOCONCILDEB", "LCTOCONCILCRED", "CONTACTB", "CODIGOESTAB", "DATALCTOBANC", "SEQLCTOBANC",
          "ORIGEM", "CODIGOHISTCTB", "CONTACTBDEB", "CONTACTBCRED"},
         {std::string("D"), std::string("C"), 1, 3001, inicio, fim, 1}},
        {"GetSQLInsertRelacionamentoExLcto",
         Sql::GetSQLInsertRelacionamentoExLcto(),
         {"pCodigoEmpresa", "pCodigoEstab", "pContaCtb", "pDataLcto", "pSeqLcto", "pChaveLctoCtb"},
         {},
         {}},
        {"GetSQLInsertRelacionamentoExLctoInvestimento",
         Sql::GetSQLInsertRelacionamentoExLctoInvestimento(),
         {"pCodigoEmpresa", "pCodigoEstab", "pContaCtb", "pDataLcto", "pSeqLcto", "pChaveLctoCtb"},
         {},
         {}},
        {"GetSQLUpdateExtratoCartao",
         Sql::GetSQLUpdateExtratoCartao(),
         {"pCodigoEmpresa", "pCodigoEstab", "pContaCtb", "pDataLcto", "pSeqLcto"},
         {},
         {}},
        {"GetSQLUpdateExtratoCartaoInvestimento",
         Sql::GetSQLUpdateExtratoCartaoInvestimento(),
         {"pCodigoEmpresa", "pCodigoEstab", "pContaCtb", "pDataLcto", "pSeqLcto"},
         {},
         {}},
        {"GetSQLUpdateExtratoCartaoLcto",
         Sql::GetSQLUpdateExtratoCartaoLcto(),
         {"pChaveLctoCtb", "pCodigoEmpresa", "pCodigoEstab", "pContaCtb", "pDataLcto", "pSeqLcto"},
         {},
         {}},
        {"GetSQLUpdateExtratoCartaoLctoInvestimento",
         Sql::GetSQLUpdateExtratoCartaoLctoInvestimento(),
         {"pChaveLctoCtb", "pCodigoEmpresa", "pCodigoEstab", "pContaCtb", "pDataLcto", "pSeqLcto"},
         {},
         {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(fw::PrepararParametros(c.texto, fw::Dialeto::SQLite).nomesUnicos,
                  MaiusculasOpenFinanceSQL(c.parametros));
        if (c.colunas.empty()) continue;
        const auto rs = con->ExecuteQuery(c.texto, c.valores);
        std::vector<std::string> lidas;
        for (const auto& coluna : rs->Colunas())
            lidas.push_back(coluna.nome);
        EXPECT_EQ(MaiusculasOpenFinanceSQL(lidas), c.colunas);
    }
}

TEST_F(OpenFinanceSQLTest, BankAccountStatementsReadTheLinksWithTheAccountNumberForms) {
    // More than seven digits: from the fifth character before the end; agency and number joined.
    EXPECT_EQ(Linhas(Sql::GetSQLDadosContaCTB()),
              (std::vector<std::string>{"10|1|1|123456789|56789|1234123456789"}));
    EXPECT_EQ(Linhas(Sql::GetSQLDadosBancoContaInvestimento()),
              (std::vector<std::string>{"341|3001|1|10|1|123456789|11|20|7|56789|1234123456789",
                                        "341|3002|-|-|-|4567|-|-|-||994567"}));
    EXPECT_EQ(Linhas(Sql::GetSQLDadosContaCTBInvestimento(), {1, 7, 3, 20}),
              (std::vector<std::string>{"1|20|3|1|Rendimento|40"}));
    EXPECT_EQ(Linhas(Sql::GetSQLDadosContaInvestimento(), {1}),
              (std::vector<std::string>{"40|Rendimentos|20|3"}));
    EXPECT_EQ(Linhas(Sql::GetSQLDadosContaFornecedor(false), {1}),
              (std::vector<std::string>{"30|Fornecedor|99888777000166"}));
    EXPECT_EQ(Linhas(Sql::GetSQLDadosContaFornecedor(true), {1, std::string("00000000000000")}),
              (std::vector<std::string>{}));
}

TEST_F(OpenFinanceSQLTest, RegistrationStatementsWriteAndReadTheRegistrationBanksAndConsents) {
    const std::string cnpj = "11222333000181";
    // Establishments with a CNPJ still active on the date; the ended one only before its end.
    EXPECT_EQ(Linhas(Sql::GetSQLDadosEmpresas(), {fw::Data(2026, 1, 15)}),
              (std::vector<std::string>{"1|1|Matriz|11222333000181|-|-|-|0|0"}));
    EXPECT_EQ(Linhas(Sql::GetSQLDadosEmpresas(), {fw::Data(2025, 1, 15)}).size(), 2U);

    // A name with a quote is a value, never text of the statement.
    Exec(Sql::GetSQLInsertEmpresasCadastradas(),
         {1, 1, cnpj, std::string("a@b.com"), std::string("D'Ávila"), 0});
    Exec(Sql::GetSQLUpdateEmpresasCadastradas(), {std::string("c@d.com"), std::string("D'Ávila"), 1, 1, 1});
    Exec(Sql::GetSQLUpdateIDConexaoBancariaEmpresa(), {77, 1, cnpj});
    Exec(Sql::GetSQLUpdateStatusEmpresa(), {fw::Data(2026, 2, 3), cnpj});
    EXPECT_EQ(Linhas(Sql::GetSQLDadosEmpresas(), {fw::Data(2026, 1, 15)}),
              (std::vector<std::string>{"1|1|Matriz|11222333000181|c@d.com|D'Ávila|2026-02-03|1|77"}));
    EXPECT_EQ(Linhas(Sql::GetSQLDadosIDConexaoBancaria()), (std::vector<std::string>{"77"}));
    EXPECT_EQ(Linhas(Sql::GetSQLDadosEmpresasCadastradas()), (std::vector<std::string>{"1|1|" + cnpj}));

    Exec(Sql::GetSQLInsertBancosPluggy(), {201, std::string("Itaú")});
    Exec(Sql::GetSQLInsertBancosPluggy(), {202, std::string("Banco do Brasil")});
    EXPECT_EQ(Linhas(Sql::GetSQLDadosBancoPluggy()),
              (std::vector<std::string>{"201|Itaú", "202|Banco do Brasil"}));
    for (const int bancoServico : {201, 202})
        Exec(Sql::GetSQLInsertEmpresasBancos(), {1, 1, bancoServico, 0, std::string("0")});
    Exec(Sql::GetSQLUpdateEmpresasBancos(), {1, 1, 1, 201});
    EXPECT_EQ(Linhas(Sql::GetSQLDadosEmpresasBcoSelecionada(), {1, 1, 1}), (std::vector<std::string>{"201"}));
    Exec(Sql::GetSQLUpdateEmpresasBcoSelecionada(), {0, std::string("1"), 1, 1, 201});
    EXPECT_EQ(Linhas(Sql::GetSQLDadosEmpresasBco(), {1, 1}),
              (std::vector<std::string>{"1|1|201|0|1", "1|1|202|0|0"}));

    for (const int seq : {1, 2})
        Exec(Sql::GetSQLInsertEmpresasDet(), {1, 1, seq, fmt::format("0001/1234{}", seq), std::string("Itaú"),
                                              2, cnpj, fw::Data(2026, 2, 3)});
    EXPECT_EQ(Linhas(Sql::GetSQLDadosEmpresasDet()),
              (std::vector<std::string>{"Matriz|1|1|11222333000181|0001/12341|Itaú|2|2026-02-03",
                                        "Matriz|1|1|11222333000181|0001/12342|Itaú|2|2026-02-03"}));
    Exec(Sql::GetSQLDeleteEmpresaDet(), {cnpj});
    EXPECT_TRUE(Linhas(Sql::GetSQLDadosEmpresasDet()).empty());

    Exec(Sql::GetSQLUpdateChaveSecreta(), {std::string("cifrada")});
    EXPECT_EQ(Linhas("SELECT OPENFINANCECHAVESECRETA FROM OPCAOSISTEMA"),
              (std::vector<std::string>{"cifrada"}));
}

// Card lines of account 11 (the card account of bank account 3001) and investment lines of account 20 (type 7
// under it): written, read in the statement-line shape, balanced, related to an entry and marked reconciled.
TEST_F(OpenFinanceSQLTest, LineStatementsWriteReadBalanceAndMarkTheCardAndInvestmentLines) {
    const fw::Data marco(2026, 3, 10);
    const fw::Data fevereiro(2026, 2, 20);
    for (const auto& [data, seq, natureza, valor] : std::vector<std::tuple<fw::Data, int, int, const char*>>{
             {fevereiro, 1, -1, "100.00"}, {marco, 1, 1, "30.50"}, {marco, 2, -1, "12.25"}}) {
        Exec(Sql::GetSQLInsertExtratoCartao(),
             {1, 1, 11, data, seq, std::string("1/3"), std::string("99888777000166"),
              fmt::format("id-{}-{}", data.ToISO(), seq), natureza, fw::Decimal::Parse(valor),
              std::string("LOJA D'ÁVILA"), std::string("0"), 3, data});
        Exec(Sql::GetSQLInsertExtratoInvestimento(),
             {1, 1, 20, data, seq, 7, std::string("CDB-1"), 3, fmt::format("inv-{}", seq), natureza,
              fw::Decimal::Parse(valor), std::string("Rendimento"), std::string("0"), 3});
    }
    const std::vector<Variant> periodo{1, 1, 11, fw::Data(2026, 3, 1), fw::Data(2026, 3, 31)};
    EXPECT_EQ(Linhas(Sql::GetSQLDadosLctosExistentes(), periodo).size(), 2U);
    EXPECT_EQ(Linhas(Sql::GetSQLDadosInvestimentoLctosExistentes(),
                     {1, 1, 20, fw::Data(2026, 3, 1), fw::Data(2026, 3, 31)})
                  .size(),
              2U);
    const std::vector<Variant> conta{1, 3001, fw::Data(2026, 3, 1), fw::Data(2026, 3, 31)};
    EXPECT_EQ(Linhas(Sql::GetSQLDadosLctos(), conta).size(), 2U);
    EXPECT_EQ(Linhas(Sql::GetSQLDadosLctos(" and C.NATURLCTO = :pNatureza"),
                     {1, 3001, fw::Data(2026, 3, 1), fw::Data(2026, 3, 31), 1})
                  .size(),
              1U);
    EXPECT_EQ(Linhas(Sql::GetSQLDadosLctosInvestimentos(), conta).size(), 2U);
    // Values bind in the order their names first appear in the text. Before March: the February credit,
    // negative; in March 30.50 debited and 12.25 credited.
    EXPECT_EQ(Saldos(Sql::GetSQLDadosSaldosCartao(), {fw::Data(2026, 3, 1), 3001, fw::Data(2026, 3, 31)}),
              (std::vector<std::string>{"3001|-100,00|30,50|12,25"}));
    // No balance recorded on the start: the recorded 100 plus the lines before it.
    EXPECT_EQ(
        Saldos(Sql::GetSQLDadosSaldosInvestimentos(), {3001, 7, fw::Data(2026, 3, 1), fw::Data(2026, 3, 31)}),
        (std::vector<std::string>{"3001|0,00|30,50|12,25"}));
    // A balance recorded on the start date is the opening balance.
    EXPECT_EQ(
        Saldos(Sql::GetSQLDadosSaldosInvestimentos(), {3001, 7, fw::Data(2026, 1, 2), fw::Data(2026, 3, 31)}),
        (std::vector<std::string>{"3001|100,00|30,50|112,25"}));
    for (const auto& texto : {Sql::GetSQLDadosLancamentos(), Sql::GetSQLDadosLancamentosInvestimentos()})
        EXPECT_TRUE(Linhas(texto, {std::string("D"), std::string("C"), 1, 3001, fw::Data(2026, 3, 1),
                                   fw::Data(2026, 3, 31)})
                        .empty());

    Exec(Sql::GetSQLInsertRelacionamentoExLcto(), {1, 1, 11, marco, 1, 900});
    Exec(Sql::GetSQLInsertRelacionamentoExLctoInvestimento(), {1, 1, 20, marco, 1, 900});
    Exec(Sql::GetSQLUpdateExtratoCartao(), {1, 1, 11, marco, 2});
    Exec(Sql::GetSQLUpdateExtratoCartaoLcto(), {900, 1, 1, 11, marco, 1});
    Exec(Sql::GetSQLUpdateExtratoCartaoInvestimento(), {1, 1, 20, marco, 2});
    Exec(Sql::GetSQLUpdateExtratoCartaoLctoInvestimento(), {900, 1, 1, 20, marco, 1});
    for (const char* tabela : {"OPENFINANCECONCCARTAOLCTO", "OPENFINANCEINVESTIMENTO"})
        EXPECT_EQ(
            Linhas(fmt::format("SELECT SEQLCTO, CONCILLCTOCTB, CHAVELCTOCTB FROM {} WHERE DATALCTO = :d",
                               tabela),
                   {marco}),
            (std::vector<std::string>{"1|1|900", "2|1|-"}))
            << tabela;
    for (const char* tabela : {"OPENFINANCECONCCARLCTORELAC", "OPENFINANCEINVESTIMENTORELAC"})
        EXPECT_EQ(Linhas(fmt::format("SELECT SEQLCTO, CHAVELCTOCTB FROM {}", tabela)),
                  (std::vector<std::string>{"1|900"}));
}

// What a row gets when a writer leaves a column out, and what the keys refuse.
TEST_F(OpenFinanceSQLTest, TablesGiveTheirDefaultsAndHoldTheirKeys) {
    struct Caso {
        const char* insercao;
        const char* leitura;
        const char* esperado;
    };
    const Caso casos[] = {
        {"INSERT INTO OPENFINANCECADASTROEMPBCO (CODIGOEMPRESA, CODIGOESTAB, BANCOPLUGGY) VALUES (1, 1, 9)",
         "SELECT SELECIONADO, ENVIADO FROM OPENFINANCECADASTROEMPBCO", "0|0"},
        {"INSERT INTO OPENFINANCECONCCARTAOLCTO (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTO, SEQLCTO, "
         "VALORLCTO) VALUES (1, 1, 11, '2026-03-01', 1, 10)",
         "SELECT NATURLCTO, CONCILLCTOCTB, ORIGEMDADO FROM OPENFINANCECONCCARTAOLCTO", "-1|0|2"},
        {"INSERT INTO OPENFINANCEINVESTIMENTO (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTO, SEQLCTO) "
         "VALUES "
         "(1, 1, 20, '2026-03-01', 1)",
         "SELECT TIPOINVESTIMENTO, MOVIMENTOINVESTIMENTO, CONCILLCTOCTB, ORIGEMDADO FROM "
         "OPENFINANCEINVESTIMENTO",
         "1|0|0|2"},
        {"INSERT INTO OPENFINANCECADASTROEMPRESA (CODIGOEMPRESA, CODIGOESTAB) VALUES (1, 1)",
         "SELECT COUNT(*) FROM OPENFINANCECADASTROEMPRESA", "1"},
        {"INSERT INTO OPENFINANCECADASTROEMPDET (CODIGOEMPRESA, CODIGOESTAB, SEQ) VALUES (1, 1, 1)",
         "SELECT COUNT(*) FROM OPENFINANCECADASTROEMPDET", "1"},
        {"INSERT INTO OPENFINANCEBANCOSPLUGGY (CODIGOBANCO, DESCRICAO) VALUES (1, 'A')",
         "SELECT COUNT(*) FROM OPENFINANCEBANCOSPLUGGY", "1"},
        {"INSERT INTO OPENFINANCECONCCARLCTORELAC (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTO, SEQLCTO, "
         "CHAVELCTOCTB) VALUES (1, 1, 11, '2026-03-01', 1, 5000000000)",
         "SELECT CHAVELCTOCTB FROM OPENFINANCECONCCARLCTORELAC", "5000000000"},
        {"INSERT INTO OPENFINANCEINVESTIMENTORELAC (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTO, SEQLCTO, "
         "CHAVELCTOCTB) VALUES (1, 1, 20, '2026-03-01', 1, 5000000000)",
         "SELECT CHAVELCTOCTB FROM OPENFINANCEINVESTIMENTORELAC", "5000000000"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.insercao);
        con->ExecuteDirect(c.insercao);
        EXPECT_EQ(Linhas(c.leitura), (std::vector<std::string>{c.esperado}));
        // The same key again is refused by the table; the transaction keeps the first row.
        con->StartTransaction();
        EXPECT_ANY_THROW(con->ExecuteDirect(c.insercao));
        con->RollBack();
        EXPECT_EQ(Linhas(c.leitura), (std::vector<std::string>{c.esperado}));
    }
}

} // namespace
} // namespace vorn
