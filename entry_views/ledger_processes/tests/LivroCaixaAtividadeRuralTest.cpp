// The rural activity cash book on a small hand-computed fixture: selections by company only, by establishment
// and by property, running balances, payments, grouping, month fillers, the summary by parent account and
// the headings. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;
using TextosLivroCaixa = std::vector<std::pair<std::string, std::string>>;
using LinhasLivroCaixa = std::vector<std::string>;

// Companies 1 (establishments 1 "Sede" and 12 "Retiro") and 11 (establishment 2 "Sítio"): with the codes
// written one after the other, 1 + 12 and 11 + 2 would both read "112". Properties 7 and 8 in reais.
// Q100 types: 1 and 3 receipts, 2 payments. Range 01/11/2025 to 31/01/2026.
//   1  10/11/2025  (1,1)  prop 7  type 1  D 10 C 31  1000  history "Venda de" + "bois"
//   2  05/12/2025  (1,1)  prop 7  type 2  D 41 C 10   300  "ração"
//   4  05/12/2025  (1,1)  prop 7  type 2  D 41 C 10    50  "ração"      (same group as 2)
//   3  15/01/2026  (1,1)  prop 7  type 3  D 10 C 31   200  "adiantamento"
//   5  20/11/2025  (1,12) prop 8  type 1  D 10 C 50    70  account 50 is "5": no parent
//   6  01/12/2025  (1,12) prop 8  type 2  D 99 C 10    20  account 99 is not in the chart
//   7  10/12/2025  (11,2) prop 7  type 1  D 10 C 31   500
//   8  12/12/2025  (1,1)  no Q100 record                 900
//   9  31/10/2025  (1,1)  prop 7  type 1, before the range  40
class LivroCaixaAtividadeRuralTest : public ::testing::Test {
protected:
    // The parameter and expectation texts in the tests are worked out by hand from these rows, so
    // a change to an amount, date, account or property here moves balances, month rows and summary
    // totals in several tests at once.
    void SetUp() override {
        for (const char* sql :
             {"INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Agro Um'), (11, 'Agro Onze')",
              "INSERT INTO MUNICIPIO (SIGLAESTADO, CODIGOMUNIC, NOMEMUNIC) VALUES ('SP', 100, 'Ribeirão "
              "Preto')",
              "INSERT INTO MOEDA (CODIGOMOEDA, NOMEMOEDA) VALUES (1, 'Real')",
              "INSERT INTO IMOVEL (CODIGOIMOVEL, NOMEIMOVEL, CODIGOMOEDA) VALUES (7, 'Fazenda Boa Vista', "
              "1), "
              "(8, 'Sítio Alegre', 1)",
              "INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (1, 'Venda de')"})
            Sql(sql);
        // The three differ where the heading has a choice to make. Sede and Sítio have type 2 and
        // no CPF, and are expected with their CNPJ; Retiro has type 3 and a CPF, and is expected
        // with the CPF. Area code 16 with 33334444 gives "(16) 33334444", while Retiro's 5555
        // without an area code is expected as an empty phone.
        Estab(1, 1, "Sede", 2, "11.111.111/0001-11", "", Variant(16), Variant(33334444));
        Estab(1, 12, "Retiro", 3, "22.222.222/0001-22", "123.456.789-00", {}, Variant(5555));
        Estab(11, 2, "Sítio", 2, "33.333.333/0001-33", "", {}, {});
        // Both companies use the same account numbers and classifications, so a lookup by account
        // or classification that left out the company would find two rows.
        for (const int empresa : {1, 11}) {
            Conta(empresa, 1, "1", 1, "Ativo");
            Conta(empresa, 2, "1.1", 1, "Disponível");
            Conta(empresa, 10, "1.1.01", 2, "Caixa");
            Conta(empresa, 3, "3", 1, "Receitas");
            // The one description that differs between the companies. It is what lets the summary
            // show whose parent account was picked: 500 of company 11 must come out under
            // "Receitas do Sítio", not "Receitas Rurais".
            Conta(empresa, 4, "3.1", 1, empresa == 1 ? "Receitas Rurais" : "Receitas do Sítio");
            Conta(empresa, 31, "3.1.01", 2, "Venda de Gado");
        }
        // Exists in company 1 alone, as the parent of 4.1.01. No account "4" is created, so the
        // summary has to stop at the direct parent "4.1".
        Conta(1, 40, "4.1", 1, "Custeio");
        Conta(1, 41, "4.1.01", 2, "Ração");
        Conta(1, 50, "5", 2, "Outras");
        // Account 10 is the cash side of each entry. The cash book shows the other side: the
        // credit account of a receipt (31, as 3.1.01) and the debit account of a payment (41, as
        // 4.1.01).
        Lcto(1, 1, 1, "2025-11-10", 10, 31, "1000", Variant(1), "bois", 7, 1);
        // Same date, accounts, complement and type as the entry with key 4 below, so the two come
        // out as one line of -350.00 instead of -300.00 and -50.00.
        Lcto(1, 2, 1, "2025-12-05", 41, 10, "300", {}, "ração", 7, 2);
        Lcto(1, 4, 1, "2025-12-05", 41, 10, "50", {}, "ração", 7, 2);
        Lcto(1, 3, 1, "2026-01-15", 10, 31, "200", {}, "adiantamento", 7, 3);
        Lcto(1, 5, 12, "2025-11-20", 10, 50, "70", {}, "", 8, 1);
        // With account 99 absent from the chart the line is still expected, with blank account
        // code and description, and its 20 still lowers the balance. An inner join to the chart
        // would lose it.
        Lcto(1, 6, 12, "2025-12-01", 99, 10, "20", {}, "", 8, 2);
        Lcto(11, 7, 2, "2025-12-10", 10, 31, "500", {}, "", 7, 1);
        // If this entry were picked up, December would show a receipt of 900.00 and the balance of
        // company 1 would end the year at 1600.00 instead of 700.00.
        Lcto(1, 8, 1, "2025-12-12", 10, 31, "900", {}, "", 0, 0);
        // Falls one day before the range starts. The first balance is expected to be 1000.00, not
        // 1040.00, so earlier movement is neither listed nor carried in as an opening balance.
        Lcto(1, 9, 1, "2025-10-31", 10, 31, "40", {}, "", 7, 1);
    }

    // The helpers below list their values in the order in which the placeholders appear in the
    // SQL. Keep both in step when adding a column.
    void Sql(std::string_view sql, const fw::Valores& valores = {}) { con.ExecuteDirect(sql, valores); }
    void Estab(int empresa, int estab, const char* nome, int tipo, const char* cnpj, const char* cpf,
               Variant ddd, Variant fone) {
        // The name is passed twice, for NOMEESTAB and APELIDOESTAB. Address, district, city and
        // postal code are the same for each establishment, which is why the headings all end in
        // "Ribeirão Preto|Real|5".
        Sql("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB, TIPOINSCR, "
            "INSCRFEDERAL, "
            "CPFRESPCNO, ENDERECOESTAB, NUMENDERESTAB, BAIRROENDERESTAB, CODIGOMUNIC, SIGLAESTADO, "
            "CEPENDERESTAB, DDDFONE, NUMEROFONE) VALUES (:pEmpresa, :pEstab, :pNome, :pApelido, :pTipo, "
            ":pCnpj, "
            ":pCpf, 'Estrada Municipal', 5, 'Zona Rural', 100, 'SP', '14000-000', :pDdd, :pFone)",
            {Variant(empresa), Variant(estab), nome, nome, Variant(tipo), cnpj, cpf, ddd, fone});
    }
    // Parent accounts are entered with type 1 and the accounts that entries use with type 2. The
    // tree is carried by the classification text, not by the account number: 3.1.01 (account 31)
    // hangs under 3.1 (account 4).
    void Conta(int empresa, std::int64_t conta, const char* classif, int tipo, const char* descr) {
        Sql("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA) VALUES "
            "(:pEmpresa, :pConta, :pClassif, :pTipo, :pDescr)",
            {Variant(empresa), Variant(conta), classif, tipo, descr});
    }
    // `imovel` 0: the entry has no Q100 record.
    void Lcto(int empresa, std::int64_t chave, int estab, const char* data, std::int64_t deb,
              std::int64_t cred, const char* valor, Variant historico, const char* complemento, int imovel,
              int tipo) {
        // TIPOLANCAMENTO here is a fixed 'LN' and has nothing to do with `tipo`, which goes to the
        // column of the same name in LCTOCTBQ100. The amount is parsed from text to a decimal, so
        // no binary rounding enters the sums.
        Sql("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
            "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOORIGLCTOCTB, CODIGOHISTCTB, COMPLHIST) VALUES "
            "(:pEmpresa, :pChave, :pEstab, :pData, :pDeb, :pCred, :pValor, 'LN', 'CB', :pHist, :pCompl)",
            {Variant(empresa), Variant(chave), Variant(estab), Variant(fw::Data::Parse(data)), Variant(deb),
             Variant(cred), Variant(fw::Decimal::Parse(valor)), historico, std::string(complemento)});
        if (imovel == 0) return;
        // Shares company and entry key with the row just written. Property and type come from this
        // record, and the type decides whether the amount counts as a receipt (1, 3) or a payment
        // (2).
        Sql("INSERT INTO LCTOCTBQ100 (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOIMOVEL, ORIGEMRECURSO, "
            "TIPODOCUMENTO, "
            "TIPOLANCAMENTO, CODIGOPESSOA) VALUES (:pEmpresa, :pChave, :pImovel, '000', 1, :pTipo, 1)",
            {Variant(empresa), Variant(chave), Variant(imovel), Variant(tipo)});
    }

    // The module's five result sets as plain text, one string per row with the fields joined by
    // "|", so that a whole set, including its row order, is compared in one expectation.
    struct Resultado {
        LinhasLivroCaixa selecoes;
        LinhasLivroCaixa periodos;
        LinhasLivroCaixa cabecalhos;
        LinhasLivroCaixa movimento;
        LinhasLivroCaixa resumo;
    };

    // Walks the set from first to last row and leaves its cursor at the end. A null field becomes
    // an empty text, so expectations can't tell null from an empty string.
    static LinhasLivroCaixa Ler(fw::TnClientDataSet& ds, const std::vector<std::string>& campos) {
        LinhasLivroCaixa r;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            std::string linha;
            for (const auto& c : campos) {
                const auto& f = ds.FieldByName(c);
                std::string texto;
                // Dates go through their own ToString so that they read as day/month/year, as in
                // "10/11/2025", whatever AsString would give for them.
                if (!f.IsNull())
                    texto = f.Tipo() == fw::TipoCampo::Date ? f.AsData().ToString() : f.AsString();
                // The address test finds the first field by position. Testing only for an empty
                // line would drop the separator after an empty first field: null followed by "x"
                // must give "|x", not "x".
                linha += (linha.empty() && &c == &campos.front() ? "" : "|") + texto;
            }
            r.push_back(linha);
        }
        return r;
    }

    // Runs a new module instance for each call, so parameters of one case don't reach the next.
    // Exceptions are not caught here: a refusal from applying the texts or from executing goes up
    // to the test.
    Resultado Rodar(const TextosLivroCaixa& extra) {
        auto dm = fw::CriarDMNovo("TVornDPLivroCaixaAtividadeRural");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        TextosLivroCaixa textos{{"pDataInicial", "01/11/2025"}, {"pDataFinal", "31/01/2026"}};
        // The caller's texts come after the default range. The first case in Recusas gives
        // pDataInicial a second time and needs that later value to win; otherwise the range would
        // be valid and nothing would be refused.
        textos.insert(textos.end(), extra.begin(), extra.end());
        p.AplicarTextos(textos);
        p.Executar();
        Resultado r;
        // Everything is copied to strings here because the result sets are reached through the
        // module, which is destroyed when this function returns.
        r.selecoes = Ler(p.Resultado("nCdsControleMultiSelecao"),
                         {"CODIGOEMPRESA", "CODIGOESTAB", "CodigoMutiSelecao"});
        r.periodos =
            Ler(p.Resultado("nCdsPeriodo"), {"CodigoMutiSelecao", "CodigoImovel", "MesAno", "Periodo"});
        r.cabecalhos = Ler(p.Resultado("nCdsDadosEmpresa"),
                           {"CodigoMutiSelecao", "NOMEEMPRESA", "NOMEESTAB", "CPFRESPCNO", "NUMEROFONE",
                            "NOMEMUNIC", "NOMEMOEDA", "NUMENDERESTAB"});
        r.movimento = Ler(p.Resultado("nCdsDadosMovimento"),
                          {"CodigoMutiSelecao", "MesAno", "DATALCTOCTB", "VALORSAIDA", "VALORENTRADA",
                           "Saldo", "CONDIGOCONTA", "DESCRICAOCONTA", "CODIGOHISTCTB", "DESCRHISTCTB"});
        r.resumo = Ler(p.Resultado("nCdsResumoContas"),
                       {"CodigoMutiSelecao", "MesAno", "CONDIGOCONTA", "DESCRICAOCONTA", "SaldoConta"});
        return r;
    }

    // Declaration order matters: the session is built on a connection from the database, the scope
    // on the session, and `con` refers to the session's connection. Destruction runs in reverse,
    // so nothing outlives what it depends on.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

TEST_F(LivroCaixaAtividadeRuralTest, PorEmpresa) {
    // Without establishments, both of company 1 run into one balance: 1000 + 70 = 1070, - 20 =
    // 1050, - 350 = 700. January then starts from zero and ends at 200.
    const auto r = Rodar({{"pCodigoEmpresa", "1;11"}});
    // The selection key is company and establishment, each padded to five digits, with
    // establishment 0 standing for the whole company.
    EXPECT_EQ(r.selecoes, (LinhasLivroCaixa{"1|0|00001.00000", "11|0|00011.00000"}));
    // Two companies by three months give six rows, each dated the first of its month. Company 11
    // moves only in December, so its November and January come out in the movement as zero lines
    // with those dates.
    EXPECT_EQ(r.periodos,
              (LinhasLivroCaixa{"00001.00000|0|2025/11|01/11/2025", "00001.00000|0|2025/12|01/12/2025",
                                "00001.00000|0|2026/01|01/01/2026", "00011.00000|0|2025/11|01/11/2025",
                                "00011.00000|0|2025/12|01/12/2025", "00011.00000|0|2026/01|01/01/2026"}));
    // Each company's heading is its lowest establishment's.
    EXPECT_EQ(
        r.cabecalhos,
        (LinhasLivroCaixa{"00001.00000|Agro Um|Sede|11.111.111/0001-11|(16) 33334444|Ribeirão Preto|Real|5",
                          "00011.00000|Agro Onze|Sítio|33.333.333/0001-33||Ribeirão Preto|Real|5"}));
    // The balance runs over both establishments of company 1 and restarts in January.
    EXPECT_EQ(r.movimento,
              (LinhasLivroCaixa{
                  "00001.00000|2025/11|10/11/2025|0.00|1000.00|1000.00|3.1.01|Venda de Gado|1|Venda de bois",
                  "00001.00000|2025/11|20/11/2025|0.00|70.00|1070.00|5|Outras||",
                  "00001.00000|2025/12|01/12/2025|-20.00|0.00|1050.00||||",
                  "00001.00000|2025/12|05/12/2025|-350.00|0.00|700.00|4.1.01|Ração||ração",
                  "00001.00000|2026/01|15/01/2026|0.00|200.00|200.00|3.1.01|Venda de Gado||adiantamento",
                  "00011.00000|2025/11|01/11/2025|0.00|0.00|0.00||||",
                  "00011.00000|2025/12|10/12/2025|0.00|500.00|500.00|3.1.01|Venda de Gado||",
                  "00011.00000|2026/01|01/01/2026|0.00|0.00|0.00||||"}));
    // Each company's own synthetic account; "5" and the account outside the chart have no parent.
    EXPECT_EQ(r.resumo, (LinhasLivroCaixa{"00001.00000|2025/11|3.1|Receitas Rurais|1000.00",
                                          "00001.00000|2025/12|4.1|Custeio|-350.00",
                                          "00001.00000|2026/01|3.1|Receitas Rurais|200.00",
                                          "00011.00000|2025/12|3.1|Receitas do Sítio|500.00"}));
}

// 1 + 12 and 11 + 2 stay apart; the balance restarts with each establishment.
TEST_F(LivroCaixaAtividadeRuralTest, PorEstabelecimento) {
    // The establishment list isn't tied to a company: of the six possible pairs, only the three
    // that exist in ESTAB are expected.
    const auto r = Rodar({{"pCodigoEmpresa", "1;11"}, {"pCodigoEstab", "1;2;12"}});
    EXPECT_EQ(r.selecoes, (LinhasLivroCaixa{"1|1|00001.00001", "1|12|00001.00012", "11|2|00011.00002"}));
    // Three selections by three months.
    EXPECT_EQ(r.periodos.size(), 9u);
    EXPECT_EQ(
        r.cabecalhos,
        (LinhasLivroCaixa{"00001.00001|Agro Um|Sede|11.111.111/0001-11|(16) 33334444|Ribeirão Preto|Real|5",
                          "00001.00012|Agro Um|Retiro|123.456.789-00||Ribeirão Preto|Real|5",
                          "00011.00002|Agro Onze|Sítio|33.333.333/0001-33||Ribeirão Preto|Real|5"}));
    // The same entries as in PorEmpresa, but split: establishment 1 ends December at 1000 - 350 =
    // 650 and establishment 12 at 70 - 20 = 50, which together make the 700 seen there.
    EXPECT_EQ(r.movimento,
              (LinhasLivroCaixa{
                  "00001.00001|2025/11|10/11/2025|0.00|1000.00|1000.00|3.1.01|Venda de Gado|1|Venda de bois",
                  "00001.00001|2025/12|05/12/2025|-350.00|0.00|650.00|4.1.01|Ração||ração",
                  "00001.00001|2026/01|15/01/2026|0.00|200.00|200.00|3.1.01|Venda de Gado||adiantamento",
                  "00001.00012|2025/11|20/11/2025|0.00|70.00|70.00|5|Outras||",
                  "00001.00012|2025/12|01/12/2025|-20.00|0.00|50.00||||",
                  "00001.00012|2026/01|01/01/2026|0.00|0.00|0.00||||",
                  "00011.00002|2025/11|01/11/2025|0.00|0.00|0.00||||",
                  "00011.00002|2025/12|10/12/2025|0.00|500.00|500.00|3.1.01|Venda de Gado||",
                  "00011.00002|2026/01|01/01/2026|0.00|0.00|0.00||||"}));
    // Establishment 12 has no row at all: its 70 is on account "5" and its 20 on account 99, and
    // neither leads to a parent. Filler months add no zero rows either.
    EXPECT_EQ(r.resumo, (LinhasLivroCaixa{"00001.00001|2025/11|3.1|Receitas Rurais|1000.00",
                                          "00001.00001|2025/12|4.1|Custeio|-350.00",
                                          "00001.00001|2026/01|3.1|Receitas Rurais|200.00",
                                          "00011.00002|2025/12|3.1|Receitas do Sítio|500.00"}));
}

// Properties without establishments: the month grid per property, and only the establishments with movement
// are kept (establishment 1 first gets property-less months, then goes for lack of movement).
TEST_F(LivroCaixaAtividadeRuralTest, PorImovel) {
    struct Caso {
        const char* imoveis;
        LinhasLivroCaixa selecoes;
        LinhasLivroCaixa periodos;
        LinhasLivroCaixa movimento;
    };
    // With properties the month key gets the property in front, as in "8-2025/11", so the same
    // month of two properties stays apart. In the "7;8" case, establishment 1 keeps months for
    // property 7 only and establishment 12 for property 8 only, because that is where each has
    // entries.
    const std::vector<Caso> casos{
        {"8",
         {"1|12|00001.00012"},
         {"00001.00012|8|8-2025/11|01/11/2025", "00001.00012|8|8-2025/12|01/12/2025",
          "00001.00012|8|8-2026/01|01/01/2026"},
         {"00001.00012|8-2025/11|20/11/2025|0.00|70.00|70.00|5|Outras||",
          "00001.00012|8-2025/12|01/12/2025|-20.00|0.00|50.00||||",
          "00001.00012|8-2026/01|01/01/2026|0.00|0.00|0.00||||"}},
        // Each property keeps its own balance.
        {"7;8",
         {"1|1|00001.00001", "1|12|00001.00012"},
         {"00001.00001|7|7-2025/11|01/11/2025", "00001.00001|7|7-2025/12|01/12/2025",
          "00001.00001|7|7-2026/01|01/01/2026", "00001.00012|8|8-2025/11|01/11/2025",
          "00001.00012|8|8-2025/12|01/12/2025", "00001.00012|8|8-2026/01|01/01/2026"},
         {"00001.00001|7-2025/11|10/11/2025|0.00|1000.00|1000.00|3.1.01|Venda de Gado|1|Venda de bois",
          "00001.00001|7-2025/12|05/12/2025|-350.00|0.00|650.00|4.1.01|Ração||ração",
          "00001.00001|7-2026/01|15/01/2026|0.00|200.00|200.00|3.1.01|Venda de Gado||adiantamento",
          "00001.00012|8-2025/11|20/11/2025|0.00|70.00|70.00|5|Outras||",
          "00001.00012|8-2025/12|01/12/2025|-20.00|0.00|50.00||||",
          "00001.00012|8-2026/01|01/01/2026|0.00|0.00|0.00||||"}},
        // No movement at all: no filler lines.
        {"9", {}, {}, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.imoveis);
        // Company 1 alone is asked for, so company 11's entry of 500 on property 7 must not show
        // up in the "7;8" case.
        const auto r = Rodar({{"pCodigoEmpresa", "1"}, {"pCodigoImovel", c.imoveis}});
        EXPECT_EQ(r.selecoes, c.selecoes);
        EXPECT_EQ(r.periodos, c.periodos);
        EXPECT_EQ(r.movimento, c.movimento);
    }
}

TEST_F(LivroCaixaAtividadeRuralTest, Recusas) {
    struct Caso {
        TextosLivroCaixa textos;
        const char* item;
    };
    // Each item is the parameter the error must name. A reversed range is blamed on the end date,
    // and asking for a generation date without giving one is blamed on the missing date, not on
    // the flag.
    const std::vector<Caso> casos{
        {{{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/02/2026"}, {"pDataFinal", "31/01/2026"}},
         "pDataFinal"},
        {{{"pCodigoEmpresa", "1"}, {"pCodigoEstab", "x"}}, "pCodigoEstab"},
        {{{"pCodigoEmpresa", ""}}, "pCodigoEmpresa"},
        {{{"pCodigoEmpresa", "1"}, {"pInformarDataGeracao", "1"}}, "pDataGeracao"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.item);
        try {
            Rodar(c.textos);
            // Without this a run that raises nothing would pass unnoticed. It doesn't stop the
            // loop, so the remaining cases still run; an exception of another type is not caught
            // and ends the test as a failure.
            ADD_FAILURE() << "no error";
        } catch (const fw::EnParam& e) {
            EXPECT_EQ(e.Item(), c.item) << e.what();
        }
    }
}

} // namespace
} // namespace vorn
