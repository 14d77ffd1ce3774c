// The card-data conference: the card rows and the entries made from them read side by side with their
// totals; the entries of the rows chosen made from the accounting table of each row's configuration, the
// lines of one table joined into entries with both sides, a refused row leaving nothing of its own; the
// deletion opening the card rows again; and the screen's actions. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "reconciliation/open_finance_cards/ConferenciaEquals.h"
#include "entries/managerial_balances/SaldoCtbMensal.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "reconciliation/open_finance_cards/VornDPConferenciaEquals_U.h"
#include "reconciliation/open_finance_cards/VornIntegracaoApiEqualsSQL_U.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/SaldosCtbTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Decimal;
using fw::Variant;

// Company 1 with accounts 10 (bank), 20 (card receivables), 30 (card fees), 40 (sales) and 70 (synthetic).
// Table 5 books the net value D20/C40 and the fee D30/C20 with equal complements (two entries of two sides);
// table 6 the net value with different complements (two one-sided entries); table 7 points at the synthetic
// account. Sales of operator 15: every brand and form on table 5, brand 4 form 2 on table 6, brand 9 on
// table 7; receipts of operator 16, brand 3 form 1, on table 5 into account 567 and table 6 into 999;
// advances of operator 15 on table 5.
void PrepararConferenciaEquals(fw::Conexao& con) {
    const auto exec = [&](std::string_view sql) { con.ExecuteDirect(sql); };
    exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa')");
    exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES (1, 1, 'M', 'A')");
    exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, NUMERODCTO) VALUES (1, "
         "'2026-01-01', '2026-12-31', '1')");
    exec("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, MASCGRUPO1, NATURGRUPO1, TIPOGRUPO1, MASCGRUPO3, "
         "NATURGRUPO3, TIPOGRUPO3, MASCGRUPO4, NATURGRUPO4, TIPOGRUPO4) VALUES (1, '9.9.99', 1, 1, '9.9.99', "
         "2, 3, '9.9.99', 1, 3)");
    exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, NATURSALDO) "
         "VALUES (1, 10, '1.1.01', 2, 'Banco', 1), (1, 20, '1.1.02', 2, 'Cartões a receber', 1), (1, 30, "
         "'4.1.01', 2, 'Taxas de cartão', 1), (1, 40, '3.1.01', 2, 'Vendas', 2), (1, 70, '4.1', 1, "
         "'Despesas', 1)");
    exec("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (1, 'Venda'), (2, 'Taxa')");
    exec("INSERT INTO TABELACTBFIS (CODIGOEMPRESA, CODIGOTABCTBFIS, DESCRTABCTBFIS) VALUES (1, 5, 'Cartão'), "
         "(1, 6, 'Cartão separado'), (1, 7, 'Errada')");
    exec("INSERT INTO TABELACTBFISLCTOCTB (CODIGOEMPRESA, CODIGOTABCTBFIS, SEQ, NATURLCTOCTB, CONTACTB, "
         "CODIGOHISTCTB, COMPLHISTCTB, REGRAVALORLCTOCTB) VALUES "
         "(1, 5, 1, 1, 20, 1, 'Venda|cartão', 'vlrContabil'), (1, 5, 2, -1, 40, 1, 'Venda|cartão', "
         "'vlrContabil'), (1, 5, 3, 1, 30, 2, 'Taxa', 'vlrTaxaCart'), (1, 5, 4, -1, 20, 2, 'Taxa', "
         "'vlrTaxaCart'), (1, 5, 5, 1, 30, 2, 'Outra regra', 'vlrOutro'), "
         "(1, 6, 1, 1, 20, 1, 'Débito', 'vlrContabil'), (1, 6, 2, -1, 40, 1, 'Crédito', 'vlrContabil'), "
         "(1, 7, 1, 1, 70, 1, 'Sintética', 'vlrContabil'), (1, 7, 2, -1, 40, 1, 'Sintética', 'vlrContabil')");
    exec("INSERT INTO BANDEIRAEQUALS (CODIGOBANDEIRA, NOMEBANDEIRA) VALUES (3, 'Visa'), (4, 'Master'), (9, "
         "'Outra')");
    exec("INSERT INTO OPERADORAEQUALS (CODIGOOPERADORA, NOMEOPERADORA) VALUES (15, 'Cielo'), (16, 'Rede')");
    exec("INSERT INTO FORMAPAGAMENTOEQUALS (CODIGOPAGAMENTO, NOMEPAGAMENTO) VALUES (1, 'Crédito'), (2, "
         "'Débito')");
    exec("INSERT INTO BANCO (CODIGOBANCO, NOMEBANCO) VALUES (341, 'Itaú')");
    exec("INSERT INTO CFGVENDASEQUALS (CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERADORA, CODIGOBANDEIRA) VALUES "
         "(1, "
         "1, 15, 0), (1, 1, 15, 4), (1, 1, 15, 9)");
    exec(
        "INSERT INTO CFGVENDASEQUALSDET (CODIGOEMPRESA, CODIGOESTAB, CODIGOBANDEIRA, CODIGOOPERADORA, "
        "CODIGOPAGAMENTO, CODIGOTABCTBFIS) VALUES (1, 1, 0, 15, 0, 5), (1, 1, 4, 15, 2, 6), (1, 1, 9, 15, 0, "
        "7)");
    exec("INSERT INTO CFGRECEBIMENTOEQUALS (CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERADORA, CODIGOBANDEIRA) "
         "VALUES (1, 1, 16, 3)");
    exec("INSERT INTO CFGRECEBIMENTOEQUALSDET (CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERADORA, CODIGOBANDEIRA, "
         "CODIGOPAGAMENTO, CODIGOTABCTBFIS, CODIGOBANCO, AGENCIA, CONTACORRENTE) VALUES (1, 1, 16, 3, 1, 5, "
         "341, '1234', '567'), (1, 1, 16, 3, 1, 6, 341, '1234', '999')");
    exec(
        "INSERT INTO CFGANTECIPACAOEQUALS (CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERADORA, CODIGOTABCTBFISANTE) "
        "VALUES (1, 1, 15, 5)");
}

const fw::teste::PreparoBanco kPreparoConferenciaEquals{"conferencia-equals", &PrepararConferenciaEquals};

struct VendaTeste {
    int dia;
    int bandeira;
    int forma;
    const char* bruto;
    const char* taxa;
};

class ConferenciaEqualsTest : public ::testing::Test {
protected:
    ConferenciaEqualsTest() {
        sessao.GetUsuario().administrador = true;
        sessao.Selecao().SetParam("CodigoEmpresa", 1);
    }

    void Venda(const VendaTeste& v) {
        const auto bruto = Decimal::Parse(v.bruto);
        const auto taxa = Decimal::Parse(v.taxa);
        con.ExecuteDirect(TVornIntegracaoApiEqualsSQL::GetSQLInsertVendasEquals(),
                          {Variant(1), Variant(1), Variant(Data(2026, 3, v.dia)), Variant(15),
                           Variant(v.bandeira), Variant(v.forma), Variant(bruto), Variant(taxa),
                           Variant(bruto - taxa), Variant(0)});
    }
    void Recebimento(int seq, const char* valor, const char* conta) {
        con.ExecuteDirect(TVornIntegracaoApiEqualsSQL::GetSQLInsertRecebimentoEquals(),
                          {Variant(1), Variant(1), Variant(Data(2026, 3, 10)), Variant(16), Variant(3),
                           Variant(1), Variant(1), Variant(1), Variant(seq), Variant(Decimal::Parse(valor)),
                           Variant(Decimal::Parse(valor)), Variant(341), Variant("1234"), Variant(conta)});
    }
    static TConferenciaDadosEqualsParams Params(TipoMovimentoEquals tipo = TipoMovimentoEquals::Vendas,
                                                int operadora = 15, int bandeira = 0) {
        return {.TipoMovimento = tipo,
                .CodigoEmpresa = 1,
                .CodigoOperadora = operadora,
                .CodigoBandeira = bandeira,
                .DataInicial = Data(2026, 3, 1),
                .DataFinal = Data(2026, 3, 31)};
    }
    std::string Texto(std::string_view sql) {
        const auto rs = con.ExecuteQuery(sql);
        std::string t;
        for (const auto& l : rs->Linhas()) {
            if (!t.empty()) t += ";";
            for (std::size_t c = 0; c < l.size(); ++c) {
                std::string v = "-";
                if (!l[c].IsNull())
                    v = rs->Colunas()[c].nome.starts_with("VALOR") ||
                                rs->Colunas()[c].nome.starts_with("valor")
                            ? fw::RoundValor(l[c].AsDecimal(), 2).Rescale(2).ToString()
                            : l[c].AsString();
                t += (c ? "|" : "") + v;
            }
        }
        return t;
    }
    std::string Lctos() {
        return Texto("select CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, CODIGOHISTCTB, COMPLHIST, CHAVEORIGEM, "
                     "CODIGOORIGLCTOCTB from LCTOCTB order by CHAVELCTOCTB");
    }
    void Saldos() {
        GarantirSaldoCtbMensal(con, 1);
        fw::teste::EsperarSaldosCtbIguaisAoRecalculo(con);
    }
    // The conference screen on operator 15's sales of March, not yet run.
    static auto TelaDeVendas() {
        auto dm = fw::CriarDMNovo("TVornDPConferenciaEquals");
        dynamic_cast<TVornDPConferenciaEquals&>(*dm).AplicarTextos({{"pCodigoEmpresa", "1"},
                                                                    {"pTipoMovimento", "0"},
                                                                    {"pOperadora", "15"},
                                                                    {"pDataInicial", "01/03/2026"},
                                                                    {"pDataFinal", "31/03/2026"}});
        return dm;
    }
    static std::string Totais(const TotaisCartaoEquals& t) {
        return t.bruto.ToString() + "/" + t.taxa.ToString() + "/" + t.liquido.ToString();
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema, kPreparoConferenciaEquals};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

TEST_F(ConferenciaEqualsTest, LinhasELctosComChavesETotais) {
    Venda({.dia = 5, .bandeira = 3, .forma = 1, .bruto = "100.00", .taxa = "2.50"});
    Venda({.dia = 4, .bandeira = 4, .forma = 2, .bruto = "50.00", .taxa = "0.60"});
    ConferenciaEquals c{sessao};
    c.Carregar(Params());
    ASSERT_EQ(c.Linhas().size(), 2u);
    // In date order, named by brand and payment form, keyed by the card row's own columns.
    EXPECT_EQ(c.Linhas()[0].nomeBandeira, "Master");
    EXPECT_EQ(c.Linhas()[0].descTipoVenda, "Débito");
    EXPECT_EQ(c.Linhas()[0].id, "V|1|1|2026-03-04|15|4|2");
    EXPECT_EQ(Totais(c.TotaisCartao()), "150.00/3.10/146.90");
    EXPECT_TRUE(c.Lctos().empty());
    EXPECT_EQ(Totais(c.TotaisContabeis()), "0/0/0");
    // A brand chosen narrows the rows.
    c.Carregar(Params(TipoMovimentoEquals::Vendas, 15, 3));
    ASSERT_EQ(c.Linhas().size(), 1u);
    EXPECT_EQ(c.Linhas()[0].id, "V|1|1|2026-03-05|15|3|1");
    // Receipts: the bank with its name, the account without its leading zeros; a period without rows is
    // empty.
    Recebimento(1, "97.50", "000567");
    c.Carregar(Params(TipoMovimentoEquals::Recebimentos, 16));
    ASSERT_EQ(c.Linhas().size(), 1u);
    EXPECT_EQ(c.Linhas()[0].nomeBanco, "Itaú");
    EXPECT_EQ(c.Linhas()[0].contaCorrente, "567");
    EXPECT_EQ(c.Linhas()[0].id, "R|1|1|2026-03-10|16|3|1|1|1|1");
    c.Carregar(Params(TipoMovimentoEquals::Antecipacao, 15, 3));
    EXPECT_TRUE(c.Linhas().empty());
    EXPECT_EQ(c.Params().CodigoBandeira, 0);
}

// Every field of a card row of each kind: those the kind has read from its columns, the others left at 0 or
// empty.
TEST_F(ConferenciaEqualsTest, CamposDaLinhaDeCadaTipo) {
    Venda({.dia = 5, .bandeira = 3, .forma = 1, .bruto = "100.00", .taxa = "2.50"});
    con.ExecuteDirect("UPDATE VENDASEQUALS SET DIVERGENTE = 1");
    Recebimento(2, "97.50", "000567");
    con.ExecuteDirect(TVornIntegracaoApiEqualsSQL::GetSQLInsertAntecipacaoEquals(),
                      {Variant(1), Variant(1), Variant(15), Variant(Data(2026, 3, 12)),
                       Variant(Decimal::Parse("500.00")), Variant(Decimal::Parse("7.25"))});
    const auto campos = [](const LinhaCartaoEquals& l) {
        return fmt::format("{}|{}|{}|{}|{}|{}|{}|{}|{}|{}|{}|{}|{}|{}|{}|{}|{}|{}|{}|{}", l.empresa, l.estab,
                           l.data.ToISO(), l.operadora, l.bandeira, l.tipoVenda, l.categoria, l.transacao,
                           l.seq, l.banco, l.agencia, l.contaCorrente, l.nomeBandeira, l.descTipoVenda,
                           l.nomeBanco, l.bruto.ToString(), l.taxa.ToString(), l.liquido.ToString(),
                           l.diferenca, l.conciliado);
    };
    struct Caso {
        TipoMovimentoEquals tipo;
        int operadora;
        const char* esperado;
    };
    for (const auto& c : std::vector<Caso>{
             {TipoMovimentoEquals::Vendas, 15,
              "1|1|2026-03-05|15|3|1|0|0|0|0|||Visa|Crédito||100.00|2.50|97.50|1|0"},
             {TipoMovimentoEquals::Recebimentos, 16,
              "1|1|2026-03-10|16|3|1|1|1|2|341|1234|567|Visa|Crédito|Itaú|97.50|0.00|97.50|0|0"},
             {TipoMovimentoEquals::Antecipacao, 15,
              "1|1|2026-03-12|15|0|0|0|0|0|0||||||500.00|7.25|492.75|0|0"}}) {
        ConferenciaEquals conferencia{sessao};
        conferencia.Carregar(Params(c.tipo, c.operadora));
        ASSERT_EQ(conferencia.Linhas().size(), 1u) << c.esperado;
        EXPECT_EQ(campos(conferencia.Linhas()[0]), c.esperado);
    }
}

TEST_F(ConferenciaEqualsTest, LctosDaTabelaJuntadosPorLado) {
    Venda({.dia = 5, .bandeira = 3, .forma = 1, .bruto = "100.00", .taxa = "2.50"});
    Venda({.dia = 6, .bandeira = 3, .forma = 1, .bruto = "40.00", .taxa = "0.00"});
    Venda({.dia = 7, .bandeira = 4, .forma = 2, .bruto = "30.00", .taxa = "-0.40"});
    ConferenciaEquals c{sessao};
    c.Carregar(Params());
    const auto r = c.Gerar({0, 1, 2});
    EXPECT_EQ(r.geradas, 3);
    EXPECT_TRUE(r.erros.empty()) << (r.erros.empty() ? "" : r.erros[0]);
    // Day 5: the net value's two lines joined, the fee's too; day 6: no fee line; day 7 (brand 4, form 2,
    // table 6): complements differ, so two one-sided entries, and a negative fee adds none.
    EXPECT_EQ(Lctos(), "20|40|97.50|1|Vendacartão|EO15B3|CC;30|20|2.50|2|Taxa|EO15B3|CC;"
                       "20|40|40.00|1|Vendacartão|EO15B3|CC;"
                       "20|-|30.40|1|Débito|EO15B4|CC;-|40|30.40|1|Crédito|EO15B4|CC");
    EXPECT_EQ(Texto("select DATALCTOFIS, ORIGEM, CODIGOBANDEIRA, TIPOVENDA from VENDASEQUALSCTB order by "
                    "CHAVELCTOCTB"),
              "2026-03-05|0|3|1;2026-03-05|1|3|1;2026-03-06|0|3|1;2026-03-07|0|4|2;2026-03-07|0|4|2");
    EXPECT_EQ(Texto("select count(*) from VENDASEQUALS where CONCILIADO = 1"), "3");
    Saldos();
    // Read again: every entry carries its card row's key; totals count each entry once.
    c.Carregar(Params());
    ASSERT_EQ(c.Lctos().size(), 5u);
    EXPECT_EQ(c.Lctos()[0].id, c.Linhas()[0].id);
    EXPECT_EQ(c.Lctos()[4].id, c.Linhas()[2].id);
    // Day 7's two one-sided entries are one amount on each side: counted once.
    EXPECT_EQ(Totais(c.TotaisContabeis()), "170.40/2.50/167.90");
    // Rows already reconciled are passed over.
    EXPECT_EQ(c.Gerar({0, 1, 2}).geradas, 0);
    EXPECT_EQ(Texto("select count(*) from LCTOCTB"), "5");
}

TEST_F(ConferenciaEqualsTest, LinhaRecusadaNaoDeixaNadaEAsOutrasSeguem) {
    for (int dia = 1; dia <= 5; ++dia)
        Venda({.dia = dia, .bandeira = dia == 3 ? 9 : 3, .forma = 1, .bruto = "10.00", .taxa = "0.25"});
    ConferenciaEquals c{sessao};
    c.Carregar(Params());
    const auto r = c.Gerar({0, 1, 2, 3, 4});
    EXPECT_EQ(r.geradas, 4);
    ASSERT_EQ(r.erros.size(), 1u);
    EXPECT_TRUE(r.erros[0].starts_with("Problema ao gerar lançamento (03/03/2026 | Outra | 10,00)."))
        << r.erros[0];
    EXPECT_EQ(Texto("select DATALCTOFIS from VENDASEQUALS where CONCILIADO = 0"), "2026-03-03");
    EXPECT_EQ(Texto("select count(*) from LCTOCTB"), "8");
    EXPECT_EQ(Texto("select count(*) from VENDASEQUALSCTB where DATALCTOFIS = '2026-03-03'"), "0");
    Saldos();
}

TEST_F(ConferenciaEqualsTest, MuitasLinhasComRecusasEmMaisDeUmBloco) {
    // Ten brands a day over March and brand 9, refused, on days 3 and 31 (the 21st and the 302nd row): 312
    // rows, written in blocks of a few hundred.
    for (int dia = 1; dia <= 31; ++dia) {
        if (dia == 3 || dia == 31)
            Venda({.dia = dia, .bandeira = 9, .forma = 1, .bruto = "40.00", .taxa = "1.00"});
        for (int bandeira = 10; bandeira < 20; ++bandeira)
            Venda({.dia = dia, .bandeira = bandeira, .forma = 1, .bruto = "10.00", .taxa = "0.25"});
    }
    ConferenciaEquals c{sessao};
    c.Carregar(Params());
    ASSERT_EQ(c.Linhas().size(), 312u);
    std::vector<std::size_t> todas(c.Linhas().size());
    for (std::size_t i = 0; i < todas.size(); ++i)
        todas[i] = i;
    const auto r = c.Gerar(todas);
    EXPECT_EQ(r.geradas, 310);
    ASSERT_EQ(r.erros.size(), 2u);
    EXPECT_TRUE(r.erros[0].starts_with("Problema ao gerar lançamento (03/03/2026 | Outra | 40,00)."))
        << r.erros[0];
    EXPECT_TRUE(r.erros[1].starts_with("Problema ao gerar lançamento (31/03/2026 | Outra | 40,00)."))
        << r.erros[1];
    EXPECT_EQ(Texto("select DATALCTOFIS, CODIGOBANDEIRA from VENDASEQUALS where CONCILIADO = 0 order by 1"),
              "2026-03-03|9;2026-03-31|9");
    // Every posted row has its net and fee entries, each relation row pointing at an entry of its own row,
    // the entries' keys in the rows' order.
    EXPECT_EQ(Texto("select count(*), sum(VALORLCTOCTB) as VALOR from LCTOCTB"), "620|3100.00");
    EXPECT_EQ(Texto("select count(*) from VENDASEQUALSCTB where CODIGOBANDEIRA = 9"), "0");
    EXPECT_EQ(Texto("select count(*) from VENDASEQUALSCTB R join LCTOCTB L on L.CODIGOEMPRESA = "
                    "R.CODIGOEMPRESA and L.CHAVELCTOCTB = R.CHAVELCTOCTB and L.DATALCTOCTB = R.DATALCTOFIS "
                    "and L.VALORLCTOCTB = case when R.ORIGEM = 1 then 0.25 else 9.75 end"),
              "620");
    EXPECT_EQ(Texto("select count(*) from LCTOCTB A join LCTOCTB B on B.CODIGOEMPRESA = A.CODIGOEMPRESA and "
                    "B.CHAVELCTOCTB > A.CHAVELCTOCTB and B.DATALCTOCTB < A.DATALCTOCTB"),
              "0");
    Saldos();
}

TEST_F(ConferenciaEqualsTest, ConfiguracaoDoRecebimentoPelaConta) {
    struct Caso {
        const char* conta;
        const char* esperado;
    };
    // Two configurations of one brand and form, told apart by the row's account; none matches "111".
    for (const auto& caso : std::vector<Caso>{{"567", "20|40|80.00|1|Vendacartão"},
                                              {"999", "20|-|80.00|1|Débito;-|40|80.00|1|Crédito"},
                                              {"111", "recusado"}}) {
        SCOPED_TRACE(caso.conta);
        con.ExecuteDirect("delete from RECEBIMENTOEQUALSCTB");
        con.ExecuteDirect("delete from LCTOCTB");
        con.ExecuteDirect("delete from RECEBIMENTOEQUALS");
        Recebimento(1, "80.00", caso.conta);
        ConferenciaEquals c{sessao};
        c.Carregar(Params(TipoMovimentoEquals::Recebimentos, 16));
        const auto r = c.Gerar({0});
        if (std::string(caso.esperado) == "recusado") {
            ASSERT_EQ(r.erros.size(), 1u);
            EXPECT_NE(r.erros[0].find("Relacionamento, Crédito, Banco 341, Ag 1234, CC 111 não informado."),
                      std::string::npos)
                << r.erros[0];
            continue;
        }
        EXPECT_EQ(
            Texto("select CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, CODIGOHISTCTB, COMPLHIST from LCTOCTB "
                  "order by CHAVELCTOCTB"),
            caso.esperado);
        EXPECT_EQ(Texto("select CATEGORIA, TRANSACAO, SEQ from RECEBIMENTOEQUALSCTB"),
                  std::string(caso.conta) == "567" ? "1|1|1" : "1|1|1;1|1|1");
    }
}

TEST_F(ConferenciaEqualsTest, ExclusaoAbreALinhaEOPeriodoPodeSerImportadoDeNovo) {
    Venda({.dia = 5, .bandeira = 3, .forma = 1, .bruto = "100.00", .taxa = "2.50"});
    Venda({.dia = 6, .bandeira = 3, .forma = 1, .bruto = "40.00", .taxa = "1.00"});
    ConferenciaEquals c{sessao};
    c.Carregar(Params());
    ASSERT_EQ(c.Gerar({0, 1}).geradas, 2);
    c.Carregar(Params());
    ASSERT_EQ(c.Lctos().size(), 4u);
    // Nothing chosen deletes nothing.
    EXPECT_EQ(c.Excluir({}), 0);
    // One entry of the first day marked: both of its card row's entries go with their relation rows, and the
    // card row is open again.
    EXPECT_EQ(c.Excluir({1}), 2);
    EXPECT_EQ(Texto("select DATALCTOFIS, CONCILIADO from VENDASEQUALS order by 1"),
              "2026-03-05|0;2026-03-06|1");
    EXPECT_EQ(Texto("select count(*) from VENDASEQUALSCTB"), "2");
    EXPECT_EQ(Texto("select count(*) from LCTOCTB"), "2");
    Saldos();
    c.Carregar(Params());
    c.Excluir({0, 1});
    // With no relation row left, the import's check lets the period in again.
    EXPECT_EQ(con.ExecuteQuery(TVornIntegracaoApiEqualsSQL::GetSQLConciliadosVendasEquals(),
                               {Variant(1), Variant(Data(2026, 3, 1)), Variant(Data(2026, 3, 31))})
                  ->Valor(0, 0)
                  .AsInt(),
              0);
}

TEST_F(ConferenciaEqualsTest, OutraSessaoJaGerouALinha) {
    Venda({.dia = 5, .bandeira = 3, .forma = 1, .bruto = "100.00", .taxa = "2.50"});
    ConferenciaEquals primeira{sessao};
    primeira.Carregar(Params());
    ConferenciaEquals segunda{sessao};
    segunda.Carregar(Params());
    ASSERT_EQ(primeira.Gerar({0}).geradas, 1);
    // The second read the row open: its run is refused on the row and writes nothing.
    const auto r = segunda.Gerar({0});
    EXPECT_EQ(r.geradas, 0);
    ASSERT_EQ(r.erros.size(), 1u);
    EXPECT_NE(r.erros[0].find("já foram gerados em outra sessão"), std::string::npos);
    EXPECT_EQ(Texto("select count(*) from LCTOCTB"), "2");
}

TEST_F(ConferenciaEqualsTest, TelaGeraExcluiEMostraOsTotais) {
    auto dialogos = std::make_unique<fw::DialogosRoteirizados>();
    auto* roteiro = dialogos.get();
    sessao.SetDialogos(std::move(dialogos));
    auto dm = TelaDeVendas();
    auto& p = dynamic_cast<TVornDPConferenciaEquals&>(*dm);
    p.Executar();
    // No rows: the run is asked for first.
    EXPECT_THROW(p.ExecutarAction("nActGerarLancamentos"), fw::ENError);
    Venda({.dia = 5, .bandeira = 3, .forma = 1, .bruto = "100.00", .taxa = "2.50"});
    Venda({.dia = 6, .bandeira = 9, .forma = 1, .bruto = "40.00", .taxa = "1.00"});
    p.Executar();
    auto& dados = p.Resultado(kResultadoDadosEquals);
    // Sales show the rate difference and their gross value and fee, not the bank of receipts.
    const auto visiveis = [&] {
        std::string v;
        for (const char* campo : {"NOMEBANDEIRA", "DIFERENCA", "VALORBRUTO", "TAXA", "VALORLIQUIDO", "BANCO"})
            v += dados.FieldByName(campo).Visible() ? "1" : "0";
        return v;
    };
    EXPECT_EQ(visiveis(), "111100");
    for (dados.First(); !dados.Eof(); dados.Next()) {
        dados.Edit();
        dados.FieldByName("SELECIONADO").SetValue(Variant(1));
        dados.Post();
    }
    ASSERT_TRUE(p.ExecutarAction("nActGerarLancamentos"));
    // The refused row is told, and no success is claimed beside it.
    const auto mensagens = p.ControleMensagem().ParaTexto();
    EXPECT_NE(mensagens.find("Problema ao gerar lançamento (06/03/2026 | Outra | 40,00)."), std::string::npos)
        << mensagens;
    EXPECT_EQ(mensagens.find("Operação Concluída!"), std::string::npos) << mensagens;
    // Both sides read again: the posted row reconciled, its two entries listed and totalled.
    dados.First();
    EXPECT_EQ(dados.FieldByName("CONCILIADO").AsInteger(), 1);
    EXPECT_EQ(dados.FieldByName("SELECIONADO").AsInteger(), 0);
    auto& lctos = p.Resultado(kResultadoLctosEquals);
    EXPECT_EQ(lctos.RecordCount(), 2);
    const auto cartoes = p.CartoesCalculados(kResultadoLctosEquals);
    ASSERT_EQ(cartoes.size(), 3u);
    EXPECT_EQ(cartoes[0].titulo, "Vendas Total");
    EXPECT_EQ(cartoes[0].valor, "100.00");
    // The deletion asks first; "Não" keeps everything.
    lctos.First();
    lctos.Edit();
    lctos.FieldByName("SELECIONADO").SetValue(Variant(1));
    lctos.Post();
    roteiro->Responder("ConfirmarExclusaoLctoEquals", 1);
    ASSERT_TRUE(p.ExecutarAction("nActExcluirLancamentos"));
    EXPECT_EQ(Texto("select count(*) from LCTOCTB"), "2");
    lctos.First();
    lctos.Edit();
    lctos.FieldByName("SELECIONADO").SetValue(Variant(1));
    lctos.Post();
    roteiro->Responder("ConfirmarExclusaoLctoEquals", 0);
    ASSERT_TRUE(p.ExecutarAction("nActExcluirLancamentos"));
    EXPECT_EQ(Texto("select count(*) from LCTOCTB"), "0");
    EXPECT_EQ(Texto("select CONCILIADO from VENDASEQUALS order by DATALCTOFIS"), "0;0");
    EXPECT_EQ(lctos.RecordCount(), 0);
    // Receipts: the bank and the net value; advances: no brand.
    p.Param("pTipoMovimento").SetValue("1");
    p.Param("pOperadora").SetValue("16");
    p.Executar();
    EXPECT_EQ(visiveis(), "100011");
    p.Param("pTipoMovimento").SetValue("2");
    p.Param("pOperadora").SetValue("15");
    p.Executar();
    EXPECT_EQ(visiveis(), "001110");
}

// Each side's marks followed on the other by the rows' key: a posted sale marked or cleared takes its two
// entries with it; an entry marked marks its sale and the sale's other entry, and clearing it clears them; a
// sale without entries carries nothing over.
TEST_F(ConferenciaEqualsTest, MarcasDeUmLadoSeguidasNoOutro) {
    Venda({.dia = 5, .bandeira = 3, .forma = 1, .bruto = "100.00", .taxa = "2.50"});
    Venda({.dia = 6, .bandeira = 3, .forma = 1, .bruto = "40.00", .taxa = "1.00"});
    auto dm = TelaDeVendas();
    auto& p = dynamic_cast<TVornDPConferenciaEquals&>(*dm);
    p.Executar();
    auto& dados = p.Resultado(kResultadoDadosEquals);
    dados.First();
    dados.Edit();
    dados.FieldByName("SELECIONADO").SetValue(Variant(1));
    dados.Post();
    ASSERT_TRUE(p.ExecutarAction("nActGerarLancamentos"));
    Venda({.dia = 7, .bandeira = 3, .forma = 1, .bruto = "10.00", .taxa = "0.10"});
    p.Executar();
    auto& lctos = p.Resultado(kResultadoLctosEquals);
    ASSERT_EQ(lctos.RecordCount(), 2);
    // Each row as "mark/tie", card rows then entries.
    const auto marcas = [&] {
        std::string r;
        for (auto* ds : {&dados, &lctos}) {
            for (ds->First(); !ds->Eof(); ds->Next())
                r += fmt::format("{}/{} ", ds->FieldByName("SELECIONADO").AsInteger(),
                                 ds->FieldByName("CONCILIADO").AsInteger());
            r += "| ";
        }
        return r;
    };
    const auto marcar = [](fw::TnClientDataSet& ds, int linha, int valor) {
        ds.First();
        ds.MoveBy(linha);
        ds.Edit();
        ds.FieldByName("SELECIONADO").SetValue(Variant(valor));
        ds.Post();
    };
    EXPECT_EQ(marcas(), "0/1 0/0 0/0 | 0/0 0/0 | ");
    struct Passo {
        const char* nome;
        bool cartao;
        int linha;
        int valor;
        const char* marcas;
    };
    for (const auto& passo : std::vector<Passo>{
             {"venda lançada marcada", true, 0, 1, "1/1 0/0 0/0 | 1/1 1/1 | "},
             {"venda lançada desmarcada", true, 0, 0, "0/1 0/0 0/0 | 0/0 0/0 | "},
             {"venda sem lançamentos", true, 2, 1, "0/1 0/0 1/0 | 0/0 0/0 | "},
             {"um lançamento marcado", false, 1, 1, "1/1 0/0 1/0 | 1/1 1/1 | "},
         }) {
        SCOPED_TRACE(passo.nome);
        marcar(passo.cartao ? dados : lctos, passo.linha, passo.valor);
        ASSERT_TRUE(p.ExecutarAction(passo.cartao ? "nActMarcarDadosEquals" : "nActMarcarLctosEquals"));
        EXPECT_EQ(marcas(), passo.marcas);
    }
    // Both entries cleared: the sale is cleared and its entries untied.
    marcar(lctos, 0, 0);
    marcar(lctos, 1, 0);
    ASSERT_TRUE(p.ExecutarAction("nActMarcarLctosEquals"));
    EXPECT_EQ(marcas(), "0/1 0/0 1/0 | 0/0 0/0 | ");
}

TEST_F(ConferenciaEqualsTest, TelaMostraCadaLinhaComoAConferenciaALeu) {
    Venda({.dia = 5, .bandeira = 3, .forma = 1, .bruto = "100.00", .taxa = "2.50"});
    Venda({.dia = 4, .bandeira = 4, .forma = 2, .bruto = "50.00", .taxa = "0.60"});
    auto dm = TelaDeVendas();
    auto& p = dynamic_cast<TVornDPConferenciaEquals&>(*dm);
    p.Executar();
    auto& dados = p.Resultado(kResultadoDadosEquals);
    auto& lctos = p.Resultado(kResultadoLctosEquals);
    const auto linha = [](fw::TnClientDataSet& grade, std::initializer_list<const char*> campos) {
        std::string t;
        for (const char* campo : campos) {
            const auto& f = grade.FieldByName(campo);
            t += (t.empty() ? "" : "|") + (f.IsNull()                        ? std::string("-")
                                           : f.Tipo() == fw::TipoCampo::Date ? f.AsData().ToISO()
                                                                             : f.AsString());
        }
        return t;
    };
    const auto colunasDados = {"SELECIONADO",  "DATALCTOFIS", "NOMEBANDEIRA",  "VALORBRUTO", "TAXA",
                               "VALORLIQUIDO", "DIFERENCA",   "DESCTIPOVENDA", "BANCO",      "CONCILIADO",
                               "STYLE",        "ID",          "CODIGOEMPRESA", "CODIGOESTAB"};
    const auto grade = [&](fw::TnClientDataSet& g, std::initializer_list<const char*> campos) {
        std::vector<std::string> linhas;
        for (g.First(); !g.Eof(); g.Next())
            linhas.push_back(linha(g, campos));
        return linhas;
    };
    // The conference's order and values; an open row styled as neither marked nor reconciled.
    EXPECT_EQ(grade(dados, colunasDados),
              (std::vector<std::string>{
                  "0|2026-03-04|Master|50.00|0.60|49.40|Não|Débito||0|3|V|1|1|2026-03-04|15|4|2|1|1",
                  "0|2026-03-05|Visa|100.00|2.50|97.50|Não|Crédito||0|3|V|1|1|2026-03-05|15|3|1|1|1"}));
    // Only the rows listed: none is added by hand.
    EXPECT_THROW(dados.Append(), fw::EAbort);
    dados.Last();
    dados.Edit();
    dados.FieldByName("SELECIONADO").SetValue(Variant(1));
    dados.Post();
    ASSERT_TRUE(p.ExecutarAction("nActGerarLancamentos"));
    // Read again: the reconciled row's style, its entries with their accounts as text.
    EXPECT_EQ(grade(dados, {"DATALCTOFIS", "CONCILIADO", "STYLE"}),
              (std::vector<std::string>{"2026-03-04|0|3", "2026-03-05|1|0"}));
    EXPECT_EQ(
        grade(lctos, {"SELECIONADO", "CODIGOEMPRESA", "DATALCTOCTB", "HISTORICO", "CONTACTBDEB",
                      "CONTACTBCRED", "VALORLCTOCTB", "ID", "CONCILIADO", "STYLE", "CODIGOESTAB"}),
        (std::vector<std::string>{"0|1|2026-03-05|Vendacartão|20|40|97.50|V|1|1|2026-03-05|15|3|1|0|3|1",
                                  "0|1|2026-03-05|Taxa|30|20|2.50|V|1|1|2026-03-05|15|3|1|0|3|1"}));
    EXPECT_THROW(lctos.Append(), fw::EAbort);
    // A mark restyles its row as a save of the grid does.
    lctos.First();
    lctos.Edit();
    lctos.FieldByName("SELECIONADO").SetValue(Variant(1));
    lctos.Post();
    EXPECT_EQ(lctos.FieldByName("STYLE").AsInteger(), 1);
    dados.Last();
    dados.Edit();
    dados.FieldByName("SELECIONADO").SetValue(Variant(1));
    dados.Post();
    EXPECT_EQ(dados.FieldByName("STYLE").AsInteger(), 2);
}

// The rows the process lists are the grids' base, not changes: only a mark enters a grid's log, and going
// back to a point taken after the listing undoes the mark and keeps the rows.
TEST_F(ConferenciaEqualsTest, GradesListadasSemAlteracoesAteUmaMarca) {
    Venda({.dia = 5, .bandeira = 3, .forma = 1, .bruto = "100.00", .taxa = "2.50"});
    Venda({.dia = 4, .bandeira = 4, .forma = 2, .bruto = "50.00", .taxa = "0.60"});
    auto dm = TelaDeVendas();
    auto& p = dynamic_cast<TVornDPConferenciaEquals&>(*dm);
    p.Executar();
    auto& dados = p.Resultado(kResultadoDadosEquals);
    ASSERT_EQ(dados.RecordCount(), 2);
    EXPECT_EQ(dados.ChangeCount(), 0);
    EXPECT_TRUE(dados.LogChanges());
    const auto ponto = dados.MarcarPonto();
    dados.Last();
    dados.Edit();
    dados.FieldByName("SELECIONADO").SetValue(Variant(1));
    dados.Post();
    EXPECT_EQ(dados.ChangeCount(), 1);
    EXPECT_EQ(dados.FieldByName("STYLE").AsInteger(), 1);
    dados.VoltarAoPonto(ponto);
    EXPECT_EQ(dados.ChangeCount(), 0);
    ASSERT_EQ(dados.RecordCount(), 2);
    dados.Last();
    EXPECT_EQ(dados.FieldByName("SELECIONADO").AsInteger(), 0);
    EXPECT_EQ(dados.FieldByName("STYLE").AsInteger(), 3);
    // Marked and generated: listed again, the reconciled row's entries come in, and no change with them.
    dados.Last();
    dados.Edit();
    dados.FieldByName("SELECIONADO").SetValue(Variant(1));
    dados.Post();
    ASSERT_TRUE(p.ExecutarAction("nActGerarLancamentos"));
    auto& lctos = p.Resultado(kResultadoLctosEquals);
    EXPECT_EQ(lctos.RecordCount(), 2);
    EXPECT_EQ(dados.ChangeCount(), 0);
    EXPECT_EQ(lctos.ChangeCount(), 0);
}

} // namespace
} // namespace vorn
