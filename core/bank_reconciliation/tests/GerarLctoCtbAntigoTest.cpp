// "Gerar Lançamentos Contábeis" of the older bank screens: the proposal of each open line from the bank
// descriptions (rule lookup, complement templates, the rules reported), the grid's marking and counterpart
// commands, and the save that posts the marked rows through the entry module and reconciles each line with
// its entry in one transaction. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/bank_reconciliation/VornDPConciliarBancGerarLctoCtb_U.h"
#include "core/bank_reconciliation/tests/BaseConciliacaoTeste.h"
#include "entries/journal/ChaveLctoCtb.h"
#include "entries/journal/RegistroConciliacaoExtrato.h"
#include "framework/accounting/PropostaGerarLctoCtb.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"

#include <fmt/format.h>

#include <functional>
#include <set>

namespace vorn {
namespace {

TEST(PropostaGerarLctoCtbTest, ComplementoPeloModelo) {
    struct Caso {
        const char* modelo;
        const char* documento;
        const char* esperado;
        bool inconsistente;
    };
    const Caso casos[] = {
        {"PAGTO [NUMDOC] REF [DESBAN]", "123", "PAGTO 123 REF TARIFA", false},
        {"PAGTO [NUMDOC] REF [DESBAN]", "0", "PAGTO  REF TARIFA", false},
        {"PAGTO [NUMDOC] REF [DESBAN]", " ", "PAGTO  REF TARIFA", false},
        {"DOC [numdoc]", "77", "DOC 77", false},
        {"[OUTRA] fim", "77", "77 - TARIFA fim", false},
        {"[OUTRA] fim", "", "TARIFA fim", false},
        {"A|B [DESBAN]", "", "AB TARIFA", false},
        // No variable: reported, the text kept.
        {"TARIFAS", "5", "TARIFAS", true},
        {"", "5", "", true},
        // A variable left open, or a "]" before the next "[": reported, and the fill ends.
        {"A [NUMDOC", "5", "A 5 - TARIFA", true},
        {"]x[NUMDOC]", "5", "]x5", true},
        {"A [DESBAN] ] B [NUMDOC", "5", "A 5 - TARIFA ] B 5 - TARIFA", true},
    };
    for (const auto& c : casos) {
        const auto r =
            fw::ComplementoRegraGerarLctoCtb(c.modelo, {.documento = c.documento, .descricao = "TARIFA"});
        EXPECT_EQ(r.texto, c.esperado) << c.modelo << " / " << c.documento;
        EXPECT_EQ(r.inconsistente, c.inconsistente) << c.modelo;
    }
    EXPECT_EQ(fw::ComplementoSemRegraGerarLctoCtb("Lançamento [X] bancário|",
                                                  {.documento = "9", .descricao = "DEP"}),
              "Lançamento 9 - DEP bancário");
    EXPECT_EQ(fw::ComplementoSemRegraGerarLctoCtb("", {.documento = "0", .descricao = "DEP"}), "");
}

TEST(PropostaGerarLctoCtbTest, RegraPelaDescricaoNormalizada) {
    const fw::RegrasGerarLctoCtb regras({{.historico = 1, .descricao = "TARIFA BANCARIA", .avaliar = 1},
                                         {.historico = 2, .descricao = "TED RECEBIDA", .avaliar = 2},
                                         {.historico = 3, .descricao = " ted ", .avaliar = 2},
                                         {.historico = 4, .descricao = "PIX", .avaliar = 1},
                                         {.historico = 5, .descricao = "  ", .avaliar = 2}});
    struct Caso {
        const char* descricao;
        int historico; // 0: none
    };
    const Caso casos[] = {
        {"Tarifa Bancária", 1},
        {" TARIFA BANCARIA ", 1},
        {"TED RECEBIDA CLIENTE X", 3},
        {"ted recebida", 2},
        {"PIX ENVIADO", 0},
        {"pix", 4},
        {"DEPOSITO", 0},
        {"", 5},
    };
    for (const auto& c : casos) {
        const auto* r = regras.Achar(c.descricao);
        EXPECT_EQ(r ? r->historico : 0, c.historico) << c.descricao;
    }
    EXPECT_TRUE(fw::RegrasGerarLctoCtb({}).Achar("TARIFA") == nullptr);
}

struct LinhaGerarAntiga {
    int dia;
    int seq;
    const char* valor;
    int natureza = -1;
    const char* descricao = "TARIFA BANCARIA";
    const char* documento = "";
};

class GerarLctoCtbAntigoTest : public teste::BaseConciliacaoTeste {
protected:
    GerarLctoCtbAntigoTest() {
        Exec("UPDATE CFGEMPRESACTB SET DATAINICIALEXERC = '2026-01-01', DATAFINALEXERC = '2026-12-31' WHERE "
             "CODIGOEMPRESA = 1");
        Exec("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, MASCGRUPO1, NATURGRUPO1, TIPOGRUPO1, MASCGRUPO2, "
             "NATURGRUPO2, TIPOGRUPO2) VALUES (1, '9.99', 1, 1, '9.99', 2, 2)");
        Exec("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (0, 'Extrato [X] conferido|')");
        sessao.GetGlobais().Gravar("gDataLctoBanc_MAIORIGUALAtiva", "2026-01-01");
        sessao.GetGlobais().Gravar("gDataLctoBanc_MENORIGUALAtiva", "2026-01-31");
        // Fees (money out) go to 20, interest received (money in) to 21; a partial rule for transfers.
        Regra(1, "TARIFA BANCARIA", 1, "TAR [NUMDOC] [DESBAN]", 21, 20);
        Regra(2, "TED RECEBIDA", 2, "TED [NUMDOC]", 21, 0);
        Regra(1, "SEM VARIAVEL", 1, "TARIFAS", 0, 20);
    }
    void Regra(int historico, const char* descricao, int avaliar, const char* modelo, int cpartDeb,
               int cpartCred) {
        const auto conta = [](int c) { return c ? fw::Variant(c) : fw::Variant(); };
        Exec(
            "INSERT INTO CONCBANCDEFCOMPL (CODIGOEMPRESA, CONTACTB, CODIGOHISTCTB, DESCRBANCO, AVALIARDESCR, "
            "CFGCOMPLHISTCTB, CONTACTBCPARTDEB, CONTACTBCPARTCRED) VALUES (1, 10, :h, :d, :a, :m, :pd, :pc)",
            {historico, std::string(descricao), avaliar, std::string(modelo), conta(cpartDeb),
             conta(cpartCred)});
    }
    void Linha(const LinhaGerarAntiga& l) {
        Exec("INSERT INTO CONCBANCLCTO (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, SEQLCTOBANC, "
             "NUMERODCTO, NATURLCTO, VALORLCTO, DESCRBANCO, CONCILLCTOCTB, ORIGEMDADO) VALUES (1, 1, 10, :d, "
             ":s, "
             ":doc, :n, :v, :descr, '0', 3)",
             {fw::Data(2026, 1, l.dia), l.seq, std::string(l.documento), l.natureza,
              fw::Decimal::Parse(l.valor), std::string(l.descricao)});
    }
    std::string Texto(std::string_view sql) {
        std::string t;
        const auto rs = con.ExecuteQuery(sql);
        for (const auto& l : rs->Linhas()) {
            std::string linha;
            for (std::size_t c = 0; c < l.size(); ++c) {
                std::string v = "-";
                if (!l[c].IsNull())
                    v = fw::MaiusculaASCII(rs->Colunas()[c].nome).starts_with("VALOR")
                            ? fw::RoundValor(l[c].AsDecimal(), 2).Rescale(2).ToString()
                            : l[c].AsString();
                linha += (c ? "|" : "") + v;
            }
            t += (t.empty() ? "" : ";") + linha;
        }
        return t;
    }
    TVornDPConciliarBancGerarLctoCtb& Processo() {
        dono_ = fw::CriarDMNovo("TVornDPConciliarBancGerarLctoCtb");
        auto& p = dynamic_cast<TVornDPConciliarBancGerarLctoCtb&>(*dono_);
        p.AplicarTextos({{"pCodigoEmpresa", "1"},
                         {"pDataInicial", "01/01/2026"},
                         {"pDataFinal", "31/01/2026"},
                         {"pCodigoEstab", "1"},
                         {"pContaCtb", "10"}});
        return p;
    }
    fw::TnClientDataSet& Grade(TVornDPConciliarBancGerarLctoCtb& p) {
        return p.Resultado(kResultadoGerarLctoCtb);
    }
    // Each row: mark, date day, counterpart, debit, credit, history, complement.
    static std::string Linhas(fw::TnClientDataSet& g) {
        std::string t;
        for (g.First(); !g.Eof(); g.Next()) {
            const auto v = [&](const char* nome) {
                const auto& c = g.FieldByName(nome);
                if (c.IsNull()) return std::string("-");
                if (nome == std::string_view("DEBITO") || nome == std::string_view("CREDITO"))
                    return fw::RoundValor(c.AsDecimal(), 2).Rescale(2).ToString();
                if (nome == std::string_view("DATALCTOBANC")) return std::to_string(c.Value().AsData().Dia());
                return c.AsString();
            };
            t += fmt::format("{}{}|{}|{}|{}|{}|{}|{}", t.empty() ? "" : ";", v("GERAR"), v("DATALCTOBANC"),
                             v("CONTRAPARTIDA"), v("DEBITO"), v("CREDITO"), v("CODIGOHISTORICO"),
                             v("HISTORICO"));
        }
        g.First();
        return t;
    }
    static std::string Marcas(fw::TnClientDataSet& g) {
        std::string t;
        for (g.First(); !g.Eof(); g.Next())
            t += g.FieldByName("GERAR").AsString();
        g.First();
        return t;
    }
    static void MarcarLinhas(fw::TnClientDataSet& g, std::string_view marcas) {
        std::size_t i = 0;
        for (g.First(); !g.Eof() && i < marcas.size(); g.Next(), ++i) {
            g.Edit();
            g.FieldByName("GERAR").SetValue(fw::Variant(std::string(1, marcas[i])));
            g.Post();
        }
    }
    // The lines' flags by date, the entries by key, the number of relation rows.
    std::string Estado() {
        return Texto("SELECT CONCILLCTOCTB FROM CONCBANCLCTO ORDER BY DATALCTOBANC") + " / " +
               Texto(
                   "SELECT CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, CODIGOHISTCTB, COMPLHIST, LCTOCONCILDEB, "
                   "LCTOCONCILCRED FROM LCTOCTB ORDER BY CHAVELCTOCTB") +
               " / " + Texto("SELECT count(*) FROM CONCBANCLCTOBANC");
    }
    // A reconciled line names its entry, related to it, whose side on the bank account is "2"; every relation
    // row is of a reconciled line; no side is "2" without a relation row.
    std::string Concordancia() {
        return Texto(
                   "SELECT count(*) FROM CONCBANCLCTO B WHERE B.CONCILLCTOCTB = '1' AND NOT EXISTS (SELECT 1 "
                   "FROM CONCBANCLCTOBANC R JOIN LCTOCTB L ON L.CODIGOEMPRESA = R.CODIGOEMPRESA AND "
                   "L.CHAVELCTOCTB = R.CHAVELCTOCTB WHERE R.SEQLCTOBANC = B.SEQLCTOBANC AND R.DATALCTOBANC = "
                   "B.DATALCTOBANC AND R.CHAVELCTOCTB = B.CHAVELCTOCTB AND ((L.CONTACTBDEB = 10 AND "
                   "L.LCTOCONCILDEB = '2') OR (L.CONTACTBCRED = 10 AND L.LCTOCONCILCRED = '2')))") +
               "/" +
               Texto("SELECT count(*) FROM CONCBANCLCTOBANC R JOIN CONCBANCLCTO B ON B.SEQLCTOBANC = "
                     "R.SEQLCTOBANC AND B.DATALCTOBANC = R.DATALCTOBANC WHERE B.CONCILLCTOCTB <> '1'") +
               "/" +
               Texto("SELECT count(*) FROM LCTOCTB L WHERE (L.LCTOCONCILDEB = '2' OR L.LCTOCONCILCRED = '2') "
                     "AND "
                     "NOT EXISTS (SELECT 1 FROM CONCBANCLCTOBANC R WHERE R.CHAVELCTOCTB = L.CHAVELCTOCTB)");
    }
    template <class F> static std::string Recusa(F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            return e.what();
        }
        return teste::kAceito;
    }

    fw::PtrDM dono_;
};

// Each open line of the account, establishment and period proposed from its rule, or from history 0.
TEST_F(GerarLctoCtbAntigoTest, PropostaDasLinhasAbertas) {
    Linha({.dia = 5, .seq = 1, .valor = "12.50", .descricao = "Tarifa Bancária", .documento = "88"});
    Linha({.dia = 6,
           .seq = 1,
           .valor = "300.00",
           .natureza = 1,
           .descricao = "TED RECEBIDA CLIENTE X",
           .documento = "0"});
    Linha({.dia = 7, .seq = 1, .valor = "9.00", .descricao = "SEM VARIAVEL"});
    Linha({.dia = 8, .seq = 1, .valor = "40.00", .natureza = 1, .descricao = "DEPOSITO", .documento = "55"});
    Linha({.dia = 9, .seq = 1, .valor = "1.00"});
    Exec("UPDATE CONCBANCLCTO SET CONCILLCTOCTB = '1' WHERE DATALCTOBANC = '2026-01-09'");
    Exec("INSERT INTO CONCBANCLCTO (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, SEQLCTOBANC, "
         "NATURLCTO, "
         "VALORLCTO, DESCRBANCO, CONCILLCTOCTB) VALUES (1, 1, 10, '2026-02-02', 1, -1, 5, 'TARIFA BANCARIA', "
         "'0')");
    auto& p = Processo();
    p.Executar();
    EXPECT_EQ(Linhas(Grade(p)), "0|5|20|-|12.50|1|TAR 88 Tarifa Bancária;"
                                "0|6|21|300.00|-|2|TED ;"
                                "0|7|20|-|9.00|1|TARIFAS;"
                                "0|8|-|40.00|-|0|Extrato 55 - DEPOSITO conferido");
    const auto mensagens = p.ControleMensagem().ParaTexto();
    EXPECT_NE(mensagens.find("Atenção: Não foi possível gerar o complemento do histórico"),
              std::string::npos);
    EXPECT_NE(
        mensagens.find("Empresa: 1 Conta Contábil: 10 Código Histórico: 1 Descríção Bancária: SEM VARIAVEL"),
        std::string::npos)
        << mensagens;
    EXPECT_EQ(Texto("SELECT count(*) FROM LCTOCTB"), "0") << "the proposal writes nothing";

    // No open line: an empty grid and no message.
    Exec("UPDATE CONCBANCLCTO SET CONCILLCTOCTB = '1'");
    auto& vazio = Processo();
    vazio.Executar();
    EXPECT_TRUE(Grade(vazio).IsEmpty());
    EXPECT_EQ(vazio.ControleMensagem().ParaTexto(), "");
}

TEST_F(GerarLctoCtbAntigoTest, RecusasDoPeriodo) {
    struct Caso {
        const char* nome;
        const char* inicio;
        const char* fim;
        const char* painelFim;
        const char* recusa;
    };
    const Caso casos[] = {
        {"sem filtro", "", "", "31/01/2026", "O filtro do Período Contábil não está definido"},
        {"fora do filtro", "2026-01-01", "2026-01-31", "01/02/2026", "está fora do Período Contábil"},
        {"filtro de uma ponta", "2026-01-01", "", "31/01/2026", "está fora do Período Contábil"},
        {"fora da janela do usuário", "2025-12-01", "2026-01-31", "31/01/2026", "-"},
    };
    for (const auto& c : casos) {
        sessao.GetGlobais().Gravar("gDataLctoBanc_MAIORIGUALAtiva", c.inicio);
        sessao.GetGlobais().Gravar("gDataLctoBanc_MENORIGUALAtiva", c.fim);
        auto& p = Processo();
        p.Param("pDataFinal").SetValue(c.painelFim);
        if (std::string_view(c.nome) == "fora da janela do usuário") {
            // A user held to the company's posting window (user 0 never is).
            sessao.GetUsuario().codigo = 5;
            sessao.Direitos().SetControlaDireitos(true);
            sessao.GetUsuario().administrador = false;
            sessao.GetUsuario().empresas = std::set<std::int64_t>{1};
            p.Param("pDataInicial").SetValue("31/12/2025");
        }
        const auto recusa = Recusa([&] { p.Executar(); });
        EXPECT_NE(recusa, teste::kAceito) << c.nome;
        if (std::string_view(c.recusa) != "-") {
            EXPECT_NE(recusa.find(c.recusa), std::string::npos) << recusa;
        }
        sessao.GetUsuario().administrador = true;
        sessao.GetUsuario().codigo = 0;
        sessao.Direitos().SetControlaDireitos(false);
    }
    // Driven by an import, the bank-line period is not asked for.
    sessao.GetGlobais().Gravar("gDataLctoBanc_MAIORIGUALAtiva", "");
    sessao.GetGlobais().Gravar("gDataLctoBanc_MENORIGUALAtiva", "");
    auto& p = Processo();
    p.SetImportado(true);
    EXPECT_EQ(Recusa([&] { p.Executar(); }), teste::kAceito);
}

// The five marking commands toggle their rows; the counterpart for the remaining rows must be an analytic
// account of the company; clearing a counterpart clears it from every row that has it.
TEST_F(GerarLctoCtbAntigoTest, MarcarEContrapartidas) {
    Linha({.dia = 5, .seq = 1, .valor = "12.50"});                                              // out, 20
    Linha({.dia = 6, .seq = 1, .valor = "300.00", .natureza = 1, .descricao = "TED RECEBIDA"}); // in, 21
    Linha({.dia = 7, .seq = 1, .valor = "40.00", .natureza = 1, .descricao = "DEPOSITO"});      // in, none
    Linha({.dia = 8, .seq = 1, .valor = "3.00", .descricao = "IOF"});                           // out, none
    struct Caso {
        int opcao;
        const char* uma;
        const char* duas;
    };
    const Caso casos[] = {{1, "1111", "0000"},
                          {2, "0110", "0000"},
                          {3, "1001", "0000"},
                          {4, "1100", "0000"},
                          {5, "0011", "0000"}};
    for (const auto& c : casos) {
        auto& p = Processo();
        p.Executar();
        p.Marcar(c.opcao);
        EXPECT_EQ(Marcas(Grade(p)), c.uma) << c.opcao;
        p.Marcar(c.opcao);
        EXPECT_EQ(Marcas(Grade(p)), c.duas) << c.opcao;
    }

    auto& p = Processo();
    p.Executar();
    auto& g = Grade(p);
    EXPECT_NE(Recusa([&] { p.InformarContrapartida(1); }).find("Conta Contábil inválida para contra-partida"),
              std::string::npos);
    EXPECT_NE(
        Recusa([&] { p.InformarContrapartida(999); }).find("Conta Contábil inválida para contra-partida"),
        std::string::npos);
    EXPECT_EQ(Marcas(g), "0000") << "a refused account changes nothing";
    p.InformarContrapartida(30);
    EXPECT_EQ(Marcas(g), "0011");
    std::string contas;
    for (g.First(); !g.Eof(); g.Next())
        contas += g.FieldByName("CONTRAPARTIDA").AsString() + ";";
    EXPECT_EQ(contas, "20;21;30;30;");

    // Clearing the third row's counterpart (30) clears both rows that have it, and unmarks them.
    g.First();
    g.Next();
    g.Next();
    dialogos->Responder("TVornDPConciliarBancGerarLctoCtb.LimparContrapartida", 1);
    p.LimparContrapartida();
    EXPECT_EQ(Marcas(g), "0011") << "\"Não\" changes nothing";
    g.First();
    g.Next();
    g.Next();
    dialogos->Responder("TVornDPConciliarBancGerarLctoCtb.LimparContrapartida", 0);
    p.LimparContrapartida();
    contas.clear();
    for (g.First(); !g.Eof(); g.Next())
        contas +=
            (g.FieldByName("CONTRAPARTIDA").IsNull() ? "-" : g.FieldByName("CONTRAPARTIDA").AsString()) + ";";
    EXPECT_EQ(contas, "20;21;-;-;");
    EXPECT_EQ(Marcas(g), "0000");
}

// The marked rows become entries reconciled with their lines; the others stay in the grid, open.
TEST_F(GerarLctoCtbAntigoTest, GravarGeraEConcilia) {
    Linha({.dia = 5, .seq = 1, .valor = "12.50", .documento = "88"});
    Linha({.dia = 6, .seq = 1, .valor = "300.00", .natureza = 1, .descricao = "TED RECEBIDA"});
    Linha({.dia = 7, .seq = 1, .valor = "3.00", .descricao = "IOF"});
    Linha({.dia = 8, .seq = 1, .valor = "4.00", .descricao = "IOF"});
    auto& p = Processo();
    p.Executar();
    auto& g = Grade(p);
    MarcarLinhas(g, "1110");
    p.ExecutarAction("actGravar");
    EXPECT_EQ(p.QtdLctosGerados(), 3);
    EXPECT_NE(p.ControleMensagem().ParaTexto().find("Quantidade de lançamentos contábeis gerados: 3"),
              std::string::npos);
    EXPECT_EQ(Linhas(g), "0|8|-|-|4.00|0|Extrato IOF conferido");
    EXPECT_EQ(Estado(), "1;1;1;0 / 20|10|12.50|1|TAR 88 TARIFA BANCARIA|0|2;10|21|300.00|2|TED |2|0;"
                        "-|10|3.00|0|Extrato IOF conferido|0|2 / 3");
    EXPECT_EQ(Concordancia(), "0/0/0");
    EXPECT_EQ(Texto("SELECT count(*) FROM CONCBANCLCTO B JOIN LCTOCTB L ON L.CHAVELCTOCTB = B.CHAVELCTOCTB"),
              "3");
    // Nothing marked: nothing written, nothing said.
    MarcarLinhas(g, "0");
    p.ExecutarAction("actGravar");
    EXPECT_EQ(p.QtdLctosGerados(), 0);
    EXPECT_EQ(Texto("SELECT count(*) FROM LCTOCTB"), "3");
}

// A line unreconciled after its entry was made keeps naming it: it is not proposed again while that entry
// is stored (it would be posted twice); once the entry is gone it is proposed again.
TEST_F(GerarLctoCtbAntigoTest, LinhaComSeuLctoNaoEhPropostaDeNovo) {
    Linha({.dia = 5, .seq = 1, .valor = "12.50", .documento = "88"});
    Linha({.dia = 6, .seq = 1, .valor = "3.00", .descricao = "IOF"});
    auto& p = Processo();
    p.Executar();
    MarcarLinhas(Grade(p), "10");
    p.ExecutarAction("actGravar");
    ASSERT_EQ(p.QtdLctosGerados(), 1);
    ASSERT_TRUE(vorn::RegistroConciliacaoExtrato(sessao).AbrirLinha({1, 1, 10, fw::Data(2026, 1, 5), 1}));
    const auto proposta = [&] {
        auto& q = Processo();
        q.Executar();
        return Linhas(Grade(q));
    };
    EXPECT_EQ(proposta(), "0|6|-|-|3.00|0|Extrato IOF conferido");
    Exec("DELETE FROM CONCBANCLCTOBANC");
    Exec("DELETE FROM LCTOCTB");
    EXPECT_EQ(proposta(), "0|5|20|-|12.50|1|TAR 88 TARIFA BANCARIA;0|6|-|-|3.00|0|Extrato IOF conferido");
}

// A company that keeps the SPED book gets a transaction number of its own on each generated entry.
TEST_F(GerarLctoCtbAntigoTest, TransacaoQuandoAEmpresaEscrituraOSped) {
    Exec("INSERT INTO OPCAOSPEDCTB (CODIGOEMPRESA, DATAOPCAO) VALUES (1, '2026-01-01')");
    Linha({.dia = 5, .seq = 1, .valor = "12.50"});
    Linha({.dia = 6, .seq = 1, .valor = "3.00", .descricao = "IOF"});
    auto& p = Processo();
    p.Executar();
    p.Marcar(1);
    p.ExecutarAction("actGravar");
    EXPECT_EQ(p.QtdLctosGerados(), 2);
    EXPECT_EQ(
        Texto("SELECT count(DISTINCT TRANSCTB) FROM LCTOCTB WHERE TRANSCTB IS NOT NULL AND TRANSCTB <> 0"),
        "2");
}

// A key another session took meanwhile is replaced from the company's sequence, and the line and its relation
// carry the key stored.
TEST_F(GerarLctoCtbAntigoTest, ColisaoDeChave) {
    Linha({.dia = 5, .seq = 1, .valor = "12.50"});
    const auto tomada = ProximaChaveLctoCtb(con, 1) + 1;
    Exec(
        "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
        "CONTACTBCRED, "
        "VALORLCTOCTB, TRANSCTB, LCTOCONCILDEB, LCTOCONCILCRED, TIPOLANCAMENTO, COMPLHIST) VALUES (1, :k, 1, "
        "'2026-01-02', 20, 21, 1, 0, '0', '0', 'LN', 'Outra sessão')",
        {static_cast<long long>(tomada)});
    auto& p = Processo();
    p.Executar();
    MarcarLinhas(Grade(p), "1");
    p.ExecutarAction("actGravar");
    const auto chave = Texto("SELECT CHAVELCTOCTB FROM LCTOCTB WHERE VALORLCTOCTB = 12.5");
    EXPECT_NE(chave, std::to_string(tomada));
    EXPECT_EQ(Texto("SELECT CHAVELCTOCTB FROM CONCBANCLCTO"), chave);
    EXPECT_EQ(Texto("SELECT CHAVELCTOCTB FROM CONCBANCLCTOBANC"), chave);
    EXPECT_EQ(Texto("SELECT LCTOCONCILDEB, LCTOCONCILCRED FROM LCTOCTB WHERE COMPLHIST = 'Outra sessão'"),
              "0|0");
    EXPECT_EQ(Concordancia(), "0/0/0");
}

// A refusal anywhere (an account the entry module refuses, a line another session reconciled meanwhile, a
// company the user may not see) writes nothing and leaves the grid as it was.
TEST_F(GerarLctoCtbAntigoTest, FalhaNoMeioNaoGravaNada) {
    Linha({.dia = 5, .seq = 1, .valor = "12.50"});
    Linha({.dia = 6, .seq = 1, .valor = "3.00", .descricao = "IOF"});
    struct Caso {
        const char* nome;
        std::function<void(fw::TnClientDataSet&)> antes;
    };
    const std::vector<Caso> casos{
        {"conta sintética",
         [](fw::TnClientDataSet& g) {
             g.Last();
             g.Edit();
             g.FieldByName("CONTRAPARTIDA").SetValue(fw::Variant(1));
             g.Post();
         }},
        {"linha já conciliada",
         [&](fw::TnClientDataSet&) {
             Exec("UPDATE CONCBANCLCTO SET CONCILLCTOCTB = '1' WHERE DATALCTOBANC = '2026-01-06'");
         }},
        {"empresa não permitida",
         [&](fw::TnClientDataSet&) {
             sessao.GetUsuario().administrador = false;
             sessao.GetUsuario().empresas = std::set<std::int64_t>{3};
         }},
    };
    for (const auto& c : casos) {
        Exec("UPDATE CONCBANCLCTO SET CONCILLCTOCTB = '0'");
        sessao.GetUsuario().administrador = true;
        auto& p = Processo();
        p.Executar();
        auto& g = Grade(p);
        MarcarLinhas(g, "11");
        c.antes(g);
        const auto antes = Linhas(g);
        const auto recusa = Recusa([&] { p.ExecutarAction("actGravar"); });
        EXPECT_EQ(recusa.rfind("Erro ao tentar gravar o lançamento gerado!\r\n", 0), 0U)
            << c.nome << ": " << recusa;
        EXPECT_EQ(Linhas(g), antes) << c.nome;
        EXPECT_EQ(Texto("SELECT count(*) FROM LCTOCTB") + "/" +
                      Texto("SELECT count(*) FROM CONCBANCLCTOBANC") + "/" +
                      Texto("SELECT count(*) FROM CONCBANCLCTO WHERE CHAVELCTOCTB IS NOT NULL"),
                  "0/0/0")
            << c.nome;
        EXPECT_EQ(p.QtdLctosGerados(), 0) << c.nome;
    }
}

} // namespace
} // namespace vorn
