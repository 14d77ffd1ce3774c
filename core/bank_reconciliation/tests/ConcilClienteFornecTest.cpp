// Customer and supplier reconciliation: sides of one account paired by the document number of their
// complements, marked when the group nets to exactly zero, written in one transaction (a failure marks
// nothing and reports no count).

#include "core/bank_reconciliation/AgrupamentoClienteFornec.h"
#include "core/bank_reconciliation/ExtratoClienteFornec.h"
#include "core/bank_reconciliation/VornDPConcilClienteFornec_U.h"
#include "core/bank_reconciliation/tests/BaseConciliacaoTeste.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"

#include <filesystem>

namespace vorn {
namespace {

TEST(PegarCampoComplemento, CampoPosicaoEDatasComPontos) {
    struct Caso {
        const char* complemento;
        int posicao;
        const char* numero;
    };
    for (const auto& c : std::vector<Caso>{{"NF|12.03.2021|4711", 3, "4711"},
                                           {"NF|12.03.2021|4711", 2, "0"},
                                           {"NF|12.03.2021|4711", 1, "0"},
                                           {"NF|12.03.2021|4711", 4, "0"},
                                           {"NF|12.03.2021|4711", 0, "0"},
                                           {"Pgto 5.3.2021 NF 47-11", 1, "4711"},
                                           {"", 1, "0"}}) {
        SCOPED_TRACE(c.complemento);
        EXPECT_EQ(PegarCampoComplemento(c.complemento, c.posicao), c.numero);
    }
}

struct LctoCliente {
    long long chave;
    int dia;
    std::optional<int> deb, cred;
    const char* valor;
    int historico;
    const char* complemento;
};

class ConcilClienteFornecTest : public teste::BaseConciliacaoTeste {
protected:
    ConcilClienteFornecTest() {
        // Account 11 "1.02" is a customer account, 21 "2.02" a supplier account.
        Exec("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, NATURGRUPO3, NATURGRUPO4, "
             "TIPOGRUPO1, TIPOGRUPO2, TIPOGRUPO3, TIPOGRUPO4, CLASSIFCLIENTE, CLASSIFFORNEC) VALUES "
             "(1, 1, -1, -1, 1, 1, 2, 3, 3, '1.02', '2.02')");
        Exec("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (3, 'NF Cliente'), (4, 'NF "
             "Fornecedor'), (5, 'Data Cliente')");
        Exec("INSERT INTO CFGCONCILHISTCOMPL (CLIENTEFORNECEDOR, CODIGOHISTCTB, ORDEMCOMPLEM) VALUES (1, 3, "
             "3), "
             "(2, 4, 3), (1, 5, 2)");
    }
    void Lancar(const std::vector<LctoCliente>& lctos) {
        Exec("DELETE FROM LCTOCTB");
        for (const auto& l : lctos)
            Exec(
                "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
                "CONTACTBCRED, VALORLCTOCTB, TRANSCTB, LCTOCONCILDEB, LCTOCONCILCRED, TIPOLANCAMENTO, "
                "CODIGOHISTCTB, COMPLHIST) VALUES (1, :k, 1, :d, :deb, :cred, :v, 0, '0', '0', 'LN', :h, :c)",
                {l.chave, fw::Data(2026, 3, l.dia), l.deb ? fw::Variant(*l.deb) : fw::Variant(),
                 l.cred ? fw::Variant(*l.cred) : fw::Variant(), fw::Decimal::Parse(l.valor), l.historico,
                 std::string(l.complemento)});
    }
    std::string Flags() {
        std::string t;
        const auto rs = con.ExecuteQuery(
            "SELECT CHAVELCTOCTB, LCTOCONCILDEB, LCTOCONCILCRED FROM LCTOCTB ORDER BY CHAVELCTOCTB");
        for (const auto& l : rs->Linhas())
            t += fmt::format("{}{}:{}/{}", t.empty() ? "" : " ", l[0].AsString(), l[1].AsString(),
                             l[2].AsString());
        return t;
    }
    std::pair<std::int64_t, std::string> Executar(const char* grupo = "1;2", const char* estab = "",
                                                  const char* conta = "") {
        auto dono = fw::CriarDMNovo("TVornDPConcilClienteFornec");
        auto& p = dynamic_cast<TVornDPConcilClienteFornec&>(*dono);
        p.Param("pGrupo").SetValue(grupo);
        p.Param("pCodigoEstab").SetValue(estab);
        p.Param("pContaContabil").SetValue(conta);
        p.Param("pDataInicial").SetValue("01/03/2026");
        p.Param("pDataFinal").SetValue("31/03/2026");
        try {
            p.Executar();
        } catch (...) {
            EXPECT_EQ(p.TotalConciliados(), 0);
            EXPECT_EQ(p.ControleMensagem().ParaTexto().find("Foram Conciliados"), std::string::npos);
            throw;
        }
        return {p.TotalConciliados(), p.ControleMensagem().ParaTexto()};
    }
};

// The branch and account filters narrow the sides read, each value bound to its own column.
TEST_F(ConcilClienteFornecTest, FiltrosDeFilialEContaLeemOsLados) {
    struct Caso {
        const char* estab;
        const char* conta;
        std::int64_t total;
    };
    for (const auto& c :
         std::vector<Caso>{{"1", "", 2}, {"", "11", 2}, {"1", "11", 2}, {"2", "", 0}, {"1", "21", 0}}) {
        SCOPED_TRACE(fmt::format("{} / {}", c.estab, c.conta));
        Lancar({{1, 1, 11, 30, "100.00", 3, "NF|12.03.2021|4711"},
                {2, 5, 10, 11, "100.00", 3, "REC|05.03.2026|4711"}});
        EXPECT_EQ(Executar("1;2", c.estab, c.conta).first, c.total);
    }
}

// A side whose flag was never set is open, as "0" is; a reconciled side stays out of its group.
TEST_F(ConcilClienteFornecTest, LadoSemFlagEhAberto) {
    struct Caso {
        const char* nome;
        std::optional<std::string> flag;
        std::int64_t total;
    };
    for (const auto& c : std::vector<Caso>{{"nunca marcado", std::nullopt, 2},
                                           {"vazio", std::string(), 2},
                                           {"0", std::string("0"), 2},
                                           {"conciliado", std::string("1"), 0}}) {
        SCOPED_TRACE(c.nome);
        Lancar({{1, 1, 11, 30, "100.00", 3, "NF|12.03.2021|4711"},
                {2, 5, 10, 11, "100.00", 3, "REC|05.03.2026|4711"}});
        Exec("UPDATE LCTOCTB SET LCTOCONCILDEB = :f WHERE CHAVELCTOCTB = 1",
             {c.flag ? fw::Variant(*c.flag) : fw::Variant()});
        EXPECT_EQ(Executar().first, c.total);
    }
}

TEST_F(ConcilClienteFornecTest, FechaOsGruposQueZeram) {
    struct Caso {
        const char* nome;
        std::vector<LctoCliente> lctos;
        const char* grupo;
        const char* flags;
        std::int64_t total;
    };
    const auto nf = "NF|12.03.2021|4711";
    for (const auto& c : std::vector<Caso>{
             {"fatura e recebimento",
              {{1, 1, 11, 30, "100.00", 3, nf}, {2, 5, 10, 11, "100.00", 3, "REC|05.03.2026|4711"}},
              "1;2",
              "1:1/0 2:0/1",
              2},
             {"0,01 de diferença",
              {{1, 1, 11, 30, "100.00", 3, nf}, {2, 5, 10, 11, "99.99", 3, nf}},
              "1;2",
              "1:0/0 2:0/0",
              0},
             {"100 D, 100 C, 50 D",
              {{1, 1, 11, 30, "100.00", 3, nf},
               {2, 2, 10, 11, "100.00", 3, nf},
               {3, 3, 11, 30, "50.00", 3, nf}},
              "1;2",
              "1:1/0 2:0/1 3:0/0",
              2},
             {"posição 2 é a data: cada lançamento é seu grupo",
              {{1, 1, 11, 30, "100.00", 5, nf}, {2, 2, 10, 11, "100.00", 5, nf}},
              "1;2",
              "1:0/0 2:0/0",
              0},
             {"valor 0 sozinho", {{1, 1, 11, 30, "0.00", 3, nf}}, "1;2", "1:1/0", 1},
             {"fornecedor com zeros à esquerda",
              {{1, 1, 10, 21, "200.00", 4, "NF||88"}, {2, 2, 21, 10, "200.00", 4, "PG||0088"}},
              "2",
              "1:0/1 2:1/0",
              2},
             {"só clientes deixa o fornecedor aberto",
              {{1, 1, 10, 21, "200.00", 4, "NF||88"}, {2, 2, 21, 10, "200.00", 4, "PG||88"}},
              "1",
              "1:0/0 2:0/0",
              0},
             {"números acima de 2^53 não se juntam",
              {{1, 1, 11, 30, "100.00", 3, "||9007199254740993"},
               {2, 2, 10, 11, "100.00", 3, "||9007199254740992"}},
              "1;2",
              "1:0/0 2:0/0",
              0},
             {"histórico do outro tipo só fecha com um do tipo da conta",
              {{1, 1, 11, 30, "100.00", 4, "x||55"}, {2, 2, 10, 11, "100.00", 3, "y||55"}},
              "1;2",
              "1:1/0 2:0/1",
              2},
             {"histórico sem configuração fica aberto",
              {{1, 1, 11, 30, "100.00", 1, nf}, {2, 2, 10, 11, "100.00", 1, nf}},
              "1;2",
              "1:0/0 2:0/0",
              0},
             {"os dois lados de um lançamento na mesma conta",
              {{1, 1, 11, 11, "100.00", 3, nf}},
              "1;2",
              "1:1/1",
              2},
             {"o mesmo documento em contas diferentes não se mistura",
              {{1, 1, 11, 30, "100.00", 3, "||7"}, {2, 2, 10, 21, "100.00", 4, "||7"}},
              "1;2",
              "1:0/0 2:0/0",
              0},
         }) {
        SCOPED_TRACE(c.nome);
        Lancar(c.lctos);
        const auto [total, mensagens] = Executar(c.grupo);
        EXPECT_EQ(Flags(), c.flags);
        EXPECT_EQ(total, c.total);
        const auto contagem = fmt::format("Foram Conciliados {} Lançamentos !", c.total);
        EXPECT_EQ(mensagens.find(contagem) != std::string::npos, c.total > 0) << mensagens;
    }
}

TEST_F(ConcilClienteFornecTest, FalhaNaGravacaoNaoMarcaNada) {
    Lancar({{1, 1, 11, 30, "100.00", 3, "||4711"}, {2, 5, 10, 11, "100.00", 3, "||4711"}});
    if (con.GetDialeto() == fw::Dialeto::PostgreSQL)
        Exec("CREATE FUNCTION FALHA_CONCIL() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'falha injetada'; "
             "END "
             "$$ LANGUAGE plpgsql");
    // One side's write fails: whichever goes first, the other one's write is undone with it.
    for (const char* flag : {"LCTOCONCILCRED", "LCTOCONCILDEB"}) {
        SCOPED_TRACE(flag);
        if (con.GetDialeto() == fw::Dialeto::PostgreSQL)
            Exec(
                fmt::format("CREATE TRIGGER FALHA_CONCIL BEFORE UPDATE OF {} ON LCTOCTB FOR EACH ROW EXECUTE "
                            "FUNCTION FALHA_CONCIL()",
                            flag));
        else
            Exec(fmt::format("CREATE TRIGGER FALHA_CONCIL BEFORE UPDATE OF {} ON LCTOCTB BEGIN SELECT "
                             "RAISE(ABORT, 'falha injetada'); END",
                             flag));
        EXPECT_THROW(Executar(), fw::ENError);
        EXPECT_EQ(Flags(), "1:0/0 2:0/0");
        Exec(con.GetDialeto() == fw::Dialeto::PostgreSQL ? "DROP TRIGGER FALHA_CONCIL ON LCTOCTB"
                                                         : "DROP TRIGGER FALHA_CONCIL");
    }
}

// More closed sides than one statement marks, of both kinds, debits and credits in turns and some groups
// left open between them: every closed side marked once, the open ones untouched.
TEST_F(ConcilClienteFornecTest, MarcasEmVariosComandosDeCadaLado) {
    constexpr int kGrupos = 1'201;
    Exec("DELETE FROM LCTOCTB");
    std::string esperado;
    std::int64_t fechados = 0;
    for (int g = 0; g < kGrupos; ++g) {
        const bool aberto = g % 7 == 0;
        const auto documento = fmt::format("NF|12.03.2021|{}", 100 + g);
        // The invoice debits customer 11 on odd keys, its receipt credits it on the even key after.
        Exec("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
             "CONTACTBCRED, VALORLCTOCTB, TRANSCTB, LCTOCONCILDEB, LCTOCONCILCRED, TIPOLANCAMENTO, "
             "CODIGOHISTCTB, COMPLHIST) VALUES (1, :k1, 1, :d, 11, 30, :v1, 0, '0', '0', 'LN', 3, :c), (1, "
             ":k2, "
             "1, :d, 10, 11, :v2, 0, '0', '0', 'LN', 3, :c2)",
             {2LL * g + 1, fw::Data(2026, 3, 1 + g % 28), fw::Decimal::Parse("50.00"), documento, 2LL * g + 2,
              fw::Decimal::Parse(aberto ? "49.99" : "50.00"), documento});
        const char* marca = aberto ? "0" : "1";
        esperado +=
            fmt::format("{}{}:{}/0 {}:0/{}", esperado.empty() ? "" : " ", 2 * g + 1, marca, 2 * g + 2, marca);
        fechados += aberto ? 0 : 2;
    }
    const auto [total, mensagens] = Executar();
    EXPECT_EQ(total, fechados);
    EXPECT_NE(mensagens.find(fmt::format("Foram Conciliados {} Lançamentos !", fechados)), std::string::npos);
    EXPECT_EQ(Flags(), esperado);
}

TEST_F(ConcilClienteFornecTest, EntradaInvalidaNaoGravaNada) {
    Lancar({{1, 1, 11, 30, "100.00", 3, "||4711"}, {2, 5, 10, 11, "100.00", 3, "||4711"}});
    struct Caso {
        const char* inicial;
        const char* final;
        const char* conta;
        const char* campo;
    };
    for (const auto& c :
         std::vector<Caso>{{"10/03/2026", "01/03/2026", "", "pDataInicial"},
                           {"01/03/2026", "31/03/2026", "11'; drop table LCTOCTB; --", "pContaContabil"}}) {
        SCOPED_TRACE(c.campo);
        auto dono = fw::CriarDMNovo("TVornDPConcilClienteFornec");
        auto& p = dynamic_cast<TVornDPConcilClienteFornec&>(*dono);
        p.Param("pGrupo").SetValue("1");
        p.Param("pDataInicial").SetValue(c.inicial);
        p.Param("pDataFinal").SetValue(c.final);
        try {
            p.Param("pContaContabil").SetValue(c.conta);
            p.Executar();
            ADD_FAILURE() << "aceito";
        } catch (const fw::EnParam& e) {
            EXPECT_EQ(e.Item(), c.campo) << e.what();
        }
        EXPECT_EQ(Flags(), "1:0/0 2:0/0");
    }
}

// The statement of what stays open: header, previous balance and running balance per account, in the
// letter of the account's own side when positive and of the other side when negative.
TEST(ExtratoClienteFornec, SaldoAnteriorECorrente) {
    const auto d = [](int dia) { return fw::Data(2026, 3, dia); };
    const auto lado = [&](std::int64_t conta, long long chave, char origem, const char* valor, int dia,
                          int tipo, const char* classif) {
        return LadoExtratoClienteFornec{.conta = conta,
                                        .chaveLcto = chave,
                                        .chaveGrupo = std::to_string(chave),
                                        .origem = origem,
                                        .valor = fw::Decimal::Parse(valor),
                                        .data = d(dia),
                                        .historico = fmt::format("Lcto {}", chave),
                                        .classificacao = classif,
                                        .descricaoConta = fmt::format("Conta {}", conta),
                                        .tipoConta = tipo};
    };
    struct Caso {
        const char* nome;
        std::vector<LadoExtratoClienteFornec> lados;
        std::map<std::int64_t, AnteriorClienteFornec> anteriores;
        const char* linhas;
    };
    const auto ant = [](const char* debito, const char* credito, const char* classif) {
        return AnteriorClienteFornec{fw::Decimal::Parse(debito), fw::Decimal::Parse(credito), classif};
    };
    for (const auto& c : std::vector<Caso>{
             {"250 D com crédito de 100",
              {lado(11, 1, 'D', "250.00", 1, 1, "1.02"), lado(11, 2, 'C', "100.00", 10, 1, "1.02")},
              {{11, ant("250.00", "0", "1.02")}},
              "Conta: 11 - 1.02   Conta 11| Saldo Anterior =250,00D| Lcto 2=150,00D|"},
             // A credit balance of 80 on a debit-nature account reads C, as the rows after it do.
             {"-80 numa conta devedora",
              {lado(11, 3, 'D', "30.00", 10, 1, "1.02")},
              {{11, ant("0", "80.00", "1.02")}},
              "Conta: 11 - 1.02   Conta 11| Saldo Anterior =80,00C| Lcto 3=50,00C|"},
             {"conta credora",
              {lado(21, 4, 'C', "40.00", 10, 2, "2.02")},
              {{21, ant("0", "60.00", "2.02")}},
              "Conta: 21 - 2.02   Conta 21| Saldo Anterior =60,00C| Lcto 4=100,00C|"},
             // Without sides in the period, only the accounts whose earlier items do not net to zero.
             {"período vazio",
              {lado(11, 5, 'D', "50.00", 1, 1, "1.02"), lado(21, 6, 'C', "10.00", 1, 2, "2.02")},
              {{11, ant("50.00", "50.00", "1.02")}, {21, ant("0", "10.00", "2.02")}},
              "Conta: 21 - 2.02   Conta 21| Saldo Anterior =10,00C|"},
             {"clientes antes de fornecedores",
              {lado(5, 7, 'C', "10.00", 10, 2, "2.02"), lado(9, 8, 'D', "20.00", 10, 1, "1.02")},
              {},
              "Conta: 9 - 1.02   Conta 9| Saldo Anterior =0,00D| Lcto 8=20,00D| Conta: 5 - 2.02   Conta 5| "
              "Saldo Anterior =0,00C| Lcto 7=10,00C|"},
         }) {
        SCOPED_TRACE(c.nome);
        EntradaExtratoClienteFornec e{
            .dataInicial = d(5), .dataFinal = d(31), .lados = c.lados, .anteriores = c.anteriores};
        e.naturezas[1] = 1;
        e.naturezas[2] = -1;
        std::string t;
        for (const auto& l : MontarExtratoClienteFornec(e))
            t += fmt::format("{}{}{}|", t.empty() ? "" : " ", l.historico,
                             l.saldo.empty() ? "" : "=" + l.saldo);
        EXPECT_EQ(t, c.linhas);
    }
}

TEST_F(ConcilClienteFornecTest, ExtratoDoQueFicaAbertoERelatorio) {
    Lancar({{1, 2, 11, 30, "100.00", 3, "NF||4711"},
            {2, 5, 10, 11, "100.00", 3, "REC||4711"},
            {3, 6, 11, 30, "250.00", 3, "NF||4712"},
            {4, 7, 21, 10, "40.00", 4, "PG||88"}});
    // An open invoice of February: the previous balance of account 11.
    Exec("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
         "CONTACTBCRED, "
         "VALORLCTOCTB, TRANSCTB, LCTOCONCILDEB, LCTOCONCILCRED, TIPOLANCAMENTO, CODIGOHISTCTB, COMPLHIST) "
         "VALUES "
         "(1, 9, 1, '2026-02-10', 11, 30, 70, 0, '0', '0', 'LN', 3, 'NF||4000')");
    auto dono = fw::CriarDMNovo("TVornDPConcilClienteFornec");
    auto& p = dynamic_cast<TVornDPConcilClienteFornec&>(*dono);
    p.Param("pGrupo").SetValue("1;2");
    p.Param("pDataInicial").SetValue("01/03/2026");
    p.Param("pDataFinal").SetValue("31/03/2026");
    p.Executar();
    EXPECT_EQ(p.TotalConciliados(), 2);
    auto& grade = p.Resultado(kResultadoConcilClienteFornec);
    std::string t;
    for (grade.First(); !grade.Eof(); grade.Next())
        t += fmt::format("{}|{}|{}\n",
                         grade.FieldByName("CHAVELCTO").IsNull() ? ""
                                                                 : grade.FieldByName("CHAVELCTO").AsString(),
                         grade.FieldByName("HISTORICO").AsString(),
                         grade.FieldByName("SALDO").IsNull() ? "" : grade.FieldByName("SALDO").AsString());
    // Customers (account 11) before the supplier (21); the pair 4711 is gone.
    EXPECT_EQ(t, "|Conta: 11 - 1.02   Banco Beta|\n"
                 "|Saldo Anterior |70,00D\n"
                 "3|NF Cliente NF||4712|320,00D\n"
                 "|Conta: 21 - 2.02   Juros|\n"
                 "|Saldo Anterior |0,00C\n"
                 "4|NF Fornecedor PG||88|40,00D\n");
    EXPECT_FALSE(grade.FieldByName("CHAVELCTOCTB").Visible());
    // The report reads the statement through a reference; "Cancelar" prints nothing and keeps the row.
    grade.First();
    grade.Next();
    dialogos->Responder("TVornDPConcilClienteFornec.ModoImpressao", 2);
    EXPECT_FALSE(p.ExibirRelatorio());
    EXPECT_EQ(grade.RecNo(), 2);
    dialogos->Responder("TVornDPConcilClienteFornec.ModoImpressao", 1);
    const auto arquivo = p.ExibirRelatorio();
    ASSERT_TRUE(arquivo);
    EXPECT_TRUE(std::filesystem::exists(*arquivo));
    EXPECT_EQ(grade.RecNo(), 2);
}

} // namespace
} // namespace vorn
