// The LCDPR register audit and its two repairs: the counterparties that are not registered persons and the
// merge of properties registered twice, each opened from the audit's finding; audit, repair, audit again.

#include "core/rural_cash_book/AgrupamentoImoveisLCDPR.h"
#include "core/rural_cash_book/VornDPAuditoriaCadastralLCDPR_U.h"
#include "core/rural_cash_book/VornDPManutencaoContraparteLCDPR_U.h"
#include "core/rural_cash_book/VornDPManutencaoImoveisDuplicadosLCDPR_U.h"
#include "core/rural_cash_book/tests/BaseProdutorRuralTeste.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RotinasSQL.h"
#include "framework/session/AcessoEmpresas.h"

#include <fmt/format.h>

#include <tuple>

namespace vorn {
namespace {

class AuditoriaLCDPRTest : public teste::BaseProdutorRuralTeste {
protected:
    AuditoriaLCDPRTest() {
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
    }
    // Property `codigo` of type 2 with the eight compared attributes.
    void Imovel(int codigo, const char* nome, const char* ie = "123", fw::Variant previd = fw::Variant(),
                int tipo = 2) {
        Exec("INSERT INTO IMOVEL (CODIGOIMOVEL, NOMEIMOVEL, TIPOIMOVEL, CEP, ENDERECO, CODIGOMUNIC, CADITR, "
             "SIGLAESTADO, INSCRESTADUAL, CADPREVID, CODIGOPAISISO, CODIGOMOEDA) VALUES (:c, :n, :t, "
             "'14000-000', "
             ":e, 10, 555, 'SP', :ie, :pr, 'BRA', 1)",
             {codigo, std::string(nome), tipo, std::string("Estrada ") + nome,
              ie ? fw::Variant(std::string(ie)) : fw::Variant(), previd});
    }
    void Contrato(int imovel, int seq, int tipo, const char* perc, const char* fim = nullptr) {
        Exec("INSERT INTO CONTRATOEXPLORACAO (CODIGOIMOVEL, SEQCONTRATOEXPLORACAO, TIPOEXPLORACAO, "
             "PERCEXPLORACAO, "
             "DATAINICIAL, DATAFINAL) VALUES (:i, :s, :t, :p, :d, :f)",
             {imovel, seq, tipo, fw::Decimal::Parse(perc), fw::Data(2025, 1, 1),
              fim ? fw::Variant(fw::Data::Parse(fim)) : fw::Variant()});
    }
    void Detalhe(int imovel, int contrato, int seq, int pessoa, const char* perc, const char* rateio,
                 fw::Variant empresa = {}, fw::Variant estab = {}) {
        Exec("INSERT INTO CONTRATOEXPLORACAODET (CODIGOIMOVEL, SEQCONTRATOEXPLORACAO, SEQ, CODIGOPESSOA, "
             "PERCCONTRAPARTE, PERCRATEIOCONTRAPARTE, CODIGOEMPRESA, CODIGOESTAB) VALUES (:i, :c, :s, :p, "
             ":pc, :r, "
             ":e, :f)",
             {imovel, contrato, seq, pessoa, fw::Decimal::Parse(perc), fw::Decimal::Parse(rateio), empresa,
              estab});
    }
    void Pendente(int seq, int imovel, int contrato, const char* cpf, const char* nome, const char* perc) {
        Exec("INSERT INTO AUDITORIACONTRAPARTELCDPR (SEQ, CODIGOIMOVEL, SEQCONTRATOEXPLORACAO, "
             "CPFCNPJCONTRAPARTE, "
             "NOMECONTRAPARTE, PERCCONTRAPARTE) VALUES (:s, :i, :c, :cpf, :n, :p)",
             {seq, imovel, contrato, std::string(cpf), std::string(nome), fw::Decimal::Parse(perc)});
    }
    TVornDPAuditoriaCadastralLCDPR& Auditar(const char* checks = "1;2") {
        auditoria = fw::CriarDMNovo("TVornDPAuditoriaCadastralLCDPR");
        auto& p = dynamic_cast<TVornDPAuditoriaCadastralLCDPR&>(*auditoria);
        p.AplicarTextos({{"pAuditoria", checks}});
        p.Executar();
        return p;
    }
    // "title|description|filter" per line.
    std::vector<std::string> Linhas(const char* checks = "1;2") {
        auto& ds = Auditar(checks).Auditoria();
        std::vector<std::string> r;
        for (ds.First(); !ds.Eof(); ds.Next())
            r.push_back(fmt::format("{}|{}|{}", ds.FieldByName("Titulo").AsInt64(),
                                    ds.FieldByName("Descricao").AsString(),
                                    ds.FieldByName("Filtro").AsString()));
        return r;
    }
    std::vector<std::string> Tabela(const std::string& sql) {
        std::vector<std::string> r;
        const auto rs = fw::ExecutarSQL(con, sql);
        for (const auto& l : rs->Linhas()) {
            std::string t;
            for (const auto& v : l)
                t += (t.empty() ? "" : " ") +
                     (v.IsNull() ? std::string("-")
                      : v.Tipo() == fw::TipoValor::Decimal || v.Tipo() == fw::TipoValor::Double
                          ? fw::RoundValor(v.AsDecimal(), 2).ToString()
                          : v.AsString());
            r.push_back(t);
        }
        return r;
    }

    fw::DialogosRoteirizados* dialogos = nullptr;
    fw::PtrDM auditoria;
};

TEST_F(AuditoriaLCDPRTest, CasosDaAuditoria) {
    struct Caso {
        const char* nome;
        std::function<void()> preparar;
        std::vector<std::string> esperado;
    };
    const std::vector<Caso> casos = {
        {"nada encontrado", [] {}, {}},
        {"um CPF com dois nomes",
         [this] {
             Contrato(10, 1, 4, "60");
             Pendente(1, 10, 1, "12345678909", "João", "30");
             Pendente(2, 10, 1, "12345678909", "João da Silva", "30");
         },
         {"1|Verificar contrapartes não cadastradas no sistema e não relacionadas a imóveis e contrato de "
          "exploração.|",
          "2|Contraparte não cadastrada: 12345678909 - João|12345678909",
          "2|Contraparte não cadastrada: 12345678909 - João da Silva|12345678909"}},
        {"três imóveis idênticos",
         [this] {
             Imovel(20, "A");
             Imovel(21, "B");
             Imovel(22, "C");
         },
         {"1|Verificar Imóveis Duplicados.|", "2|Imóvel duplicado: 20 - A|20;21;22",
          "2|Imóvel duplicado: 21 - B|20;21;22", "2|Imóvel duplicado: 22 - C|20;21;22"}},
        {"inscrição estadual nula e '0' são iguais",
         [this] {
             Imovel(20, "A", nullptr);
             Imovel(21, "B", "0");
         },
         {"1|Verificar Imóveis Duplicados.|", "2|Imóvel duplicado: 20 - A|20;21",
          "2|Imóvel duplicado: 21 - B|20;21"}},
        {"cadastro previdenciário nulo difere de 0",
         [this] {
             Imovel(20, "A", "1", fw::Variant());
             Imovel(21, "B", "1", fw::Variant(0));
         },
         {}},
        {"só os de tipo 2 são listados",
         [this] {
             Imovel(20, "A");
             Imovel(21, "B", "123", fw::Variant(), 1);
         },
         {"1|Verificar Imóveis Duplicados.|", "2|Imóvel duplicado: 20 - A|20"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        c.preparar();
        EXPECT_EQ(Linhas(), c.esperado);
        Exec("DELETE FROM AUDITORIACONTRAPARTELCDPR");
        Exec("DELETE FROM CONTRATOEXPLORACAO");
        Exec("DELETE FROM IMOVEL WHERE CODIGOIMOVEL >= 20");
    }
}

// Contract 1 of property 10 (partnership, 60 % explored) with pending counterparties: João (CPF, twice, on
// contracts 10/1 and 11/1) and Agro Ltda (a valid CNPJ) on 10/1.
class ContraparteLCDPRTest : public AuditoriaLCDPRTest {
protected:
    ContraparteLCDPRTest() {
        Contrato(10, 1, 4, "60");
        Contrato(11, 1, 2, "100");
        Pendente(1, 10, 1, "12345678909", "João", "30");
        Pendente(2, 11, 1, "12345678909", "João", "50");
        Pendente(3, 10, 1, "11222333000181", "Agro Ltda", "30");
    }
    TVornDPManutencaoContraparteLCDPR& Manutencao(const std::string& filtro) {
        manutencao = fw::CriarDMNovo("TVornDPManutencaoContraparteLCDPR");
        auto& p = dynamic_cast<TVornDPManutencaoContraparteLCDPR&>(*manutencao);
        p.AplicarTextos({{"pFiltro", filtro}});
        p.Executar();
        return p;
    }
    static void Ir(TVornDPManutencaoContraparteLCDPR& p, int seq) {
        ASSERT_TRUE(p.Grade().Locate("SEQ", {fw::Variant(seq)}));
    }
    static std::vector<std::string> Ligados(TVornDPManutencaoContraparteLCDPR& p) {
        std::vector<std::string> r;
        auto& g = p.Grade();
        for (g.First(); !g.Eof(); g.Next())
            r.push_back(fmt::format(
                "{}:{}", g.FieldByName("SEQ").AsInt64(),
                g.FieldByName("CODIGOPESSOA").IsNull() ? "-" : g.FieldByName("CODIGOPESSOA").AsString()));
        return r;
    }
    static void Pessoa(TVornDPManutencaoContraparteLCDPR& p, int seq, fw::Variant pessoa) {
        Ir(p, seq);
        p.Grade().Edit();
        p.Grade().FieldByName("CODIGOPESSOA").SetValue(pessoa);
        p.Grade().Post();
    }

    fw::PtrDM manutencao;
};

TEST_F(ContraparteLCDPRTest, DaAuditoriaUmaContraparteCadastradaEGravada) {
    // The audit's finding opens the maintenance on that CPF only.
    auto& a = Auditar("1");
    ASSERT_TRUE(a.Auditoria().Locate("Filtro", {fw::Variant("12345678909")}));
    manutencao = a.CriarManutencao();
    auto& p = dynamic_cast<TVornDPManutencaoContraparteLCDPR&>(*manutencao);
    EXPECT_EQ(Ligados(p), (std::vector<std::string>{"1:-", "2:-"}));
    Ir(p, 1);
    EXPECT_EQ(p.Grade().FieldByName("PERCRATEIOCONTRAPARTE").AsDecimal(), fw::Decimal(50));
    dialogos->Responder("ManutencaoContraparteLCDPRPessoa", 0);
    p.RegistrarPessoa();
    EXPECT_EQ(
        Tabela("SELECT CODIGOPESSOA, NOMEPESSOA, TIPOINSCR, INSCRFEDERAL FROM PESSOA WHERE CODIGOPESSOA > 3"),
        std::vector<std::string>{"4 João 1 123.456.789-09"});
    EXPECT_EQ(Ligados(p), (std::vector<std::string>{"1:4", "2:4"}));
    p.GravarAlteracoes();
    EXPECT_EQ(p.Grade().RecordCount(), 0);
    EXPECT_NE(p.ControleMensagem().ParaTexto().find("Gravado com sucesso!"), std::string::npos);
    EXPECT_EQ(Tabela("SELECT CODIGOIMOVEL, SEQCONTRATOEXPLORACAO, SEQ, CODIGOPESSOA, PERCCONTRAPARTE, "
                     "PERCRATEIOCONTRAPARTE FROM CONTRATOEXPLORACAODET ORDER BY 1, 2, 3"),
              (std::vector<std::string>{"10 1 1 4 30.00 50.00", "11 1 1 4 50.00 50.00"}));
    // Audit again: only the other counterparty is left.
    EXPECT_EQ(Linhas("1").size(), 2u);
    EXPECT_EQ(Linhas("1").back(), "2|Contraparte não cadastrada: 11222333000181 - Agro Ltda|11222333000181");
    // Its repair too: the audit then finds nothing.
    auto& b = Auditar("1");
    ASSERT_TRUE(b.Auditoria().Locate("Filtro", {fw::Variant("11222333000181")}));
    manutencao = b.CriarManutencao();
    auto& q = dynamic_cast<TVornDPManutencaoContraparteLCDPR&>(*manutencao);
    dialogos->Responder("ManutencaoContraparteLCDPRPessoa", 0);
    q.RegistrarPessoa();
    q.GravarAlteracoes();
    EXPECT_TRUE(Linhas().empty());
}

TEST_F(ContraparteLCDPRTest, CasosDoCadastroDaPessoa) {
    struct Caso {
        const char* nome;
        int seq;
        int resposta; // 0 "Sim", 1 "Não"
        std::vector<std::string> ligados;
        std::vector<std::string> pessoas;
    };
    const std::vector<Caso> casos = {
        {"do menu só liga as linhas do mesmo CPF", 1, 0, {"1:4", "2:4", "3:-"}, {"4 1 123.456.789-09"}},
        {"CNPJ válido de 14 dígitos é pessoa jurídica",
         3,
         0,
         {"1:-", "2:-", "3:4"},
         {"4 2 11.222.333/0001-81"}},
        {"sem OK nada é ligado", 1, 1, {"1:-", "2:-", "3:-"}, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto& p = Manutencao("");
        Ir(p, c.seq);
        dialogos->Responder("ManutencaoContraparteLCDPRPessoa", c.resposta);
        p.RegistrarPessoa();
        EXPECT_EQ(Ligados(p), c.ligados);
        EXPECT_EQ(Tabela("SELECT CODIGOPESSOA, TIPOINSCR, INSCRFEDERAL FROM PESSOA WHERE CODIGOPESSOA > 3"),
                  c.pessoas);
        EXPECT_EQ(p.pTeveAlteracao(), c.resposta == 0);
        Exec("DELETE FROM PESSOA WHERE CODIGOPESSOA > 3");
    }
}

TEST_F(ContraparteLCDPRTest, GravacaoNumeraAtualizaERecusa) {
    // Person 1 already is a counterparty of 11/1: only the share is updated. Person 2 and 3 are new on
    // contract 10/1: distinct numbers.
    Detalhe(11, 1, 1, 1, "6", "1");
    auto& p = Manutencao("");
    Pessoa(p, 1, fw::Variant(2));
    Pessoa(p, 3, fw::Variant(0));
    EXPECT_THROW(
        {
            try {
                p.GravarAlteracoes();
            } catch (const fw::EnField& e) {
                EXPECT_EQ(e.Campo(), "CODIGOPESSOA");
                throw;
            }
        },
        fw::EnField);
    EXPECT_EQ(Tabela("SELECT COUNT(*) FROM AUDITORIACONTRAPARTELCDPR"), std::vector<std::string>{"3"});
    Pessoa(p, 3, fw::Variant(3));
    Pessoa(p, 2, fw::Variant(1));
    p.GravarAlteracoes();
    EXPECT_EQ(
        Tabela("SELECT CODIGOIMOVEL, SEQCONTRATOEXPLORACAO, SEQ, CODIGOPESSOA, PERCCONTRAPARTE, "
               "PERCRATEIOCONTRAPARTE FROM CONTRATOEXPLORACAODET ORDER BY 1, 2, 3"),
        (std::vector<std::string>{"10 1 1 2 30.00 50.00", "10 1 2 3 30.00 50.00", "11 1 1 1 6.00 50.00"}));
    EXPECT_EQ(Tabela("SELECT COUNT(*) FROM AUDITORIACONTRAPARTELCDPR"), std::vector<std::string>{"0"});
}

// The repair writes a whole counterparty (the establishment that books the property, when it is one) and
// never takes a contract above 100 %: such a save writes nothing and keeps the pending rows.
TEST_F(ContraparteLCDPRTest, ReparoGravaLinhaInteiraENuncaPassaDe100) {
    struct Caso {
        const char* nome;
        std::vector<std::tuple<int, int, const char*, const char*>> detalhes; // seq, pessoa, perc, rateio
        std::vector<std::pair<int, int>> filiais;                             // company, establishment
        bool recusa;
        std::vector<std::string> depois;
        const char* aviso;
    };
    const std::vector<Caso> casos{
        {"parceiros já levam 100 %: recusa",
         {{1, 1, "30", "50"}, {2, 2, "30", "50"}},
         {{1, 1}},
         true,
         {"10 1 1 1 - - 30.00 50.00", "10 1 2 2 - - 30.00 50.00"},
         ""},
        {"cabe: grava com a filial do imóvel",
         {{1, 1, "30", "50"}},
         {{1, 1}},
         false,
         {"10 1 1 1 - - 30.00 50.00", "10 1 2 3 1 1 30.00 50.00"},
         ""},
        {"imóvel de duas filiais: grava e avisa",
         {},
         {{1, 1}, {2, 2}},
         false,
         {"10 1 1 3 - - 30.00 50.00"},
         "informe a empresa e a filial"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Exec("DELETE FROM CONTRATOEXPLORACAODET");
        Exec("DELETE FROM IMOVELRURALESTAB");
        for (const auto& [seq, pessoa, perc, rateio] : c.detalhes)
            Detalhe(10, 1, seq, pessoa, perc, rateio);
        for (const auto& [empresa, estab] : c.filiais)
            Exec(
                "INSERT INTO IMOVELRURALESTAB (CODIGOIMOVEL, CODIGOEMPRESA, CODIGOESTAB) VALUES (10, :e, :f)",
                {empresa, estab});
        auto& p = Manutencao("11222333000181");
        Pessoa(p, 3, fw::Variant(3));
        if (c.recusa) {
            try {
                p.GravarAlteracoes();
                ADD_FAILURE() << "sem recusa";
            } catch (const fw::EnField& e) {
                EXPECT_NE(std::string(e.what()).find("100 %"), std::string::npos) << e.what();
                EXPECT_NE(std::string(e.what()).find("sequência 3"), std::string::npos) << e.what();
            }
            EXPECT_EQ(Tabela("SELECT COUNT(*) FROM AUDITORIACONTRAPARTELCDPR WHERE SEQ = 3"),
                      std::vector<std::string>{"1"});
        } else {
            p.GravarAlteracoes();
            EXPECT_EQ(Tabela("SELECT COUNT(*) FROM AUDITORIACONTRAPARTELCDPR WHERE SEQ = 3"),
                      std::vector<std::string>{"0"});
            const auto texto = p.ControleMensagem().ParaTexto();
            if (*c.aviso)
                EXPECT_NE(texto.find(c.aviso), std::string::npos) << texto;
            else
                EXPECT_EQ(texto.find("informe a empresa"), std::string::npos) << texto;
        }
        EXPECT_EQ(Tabela("SELECT CODIGOIMOVEL, SEQCONTRATOEXPLORACAO, SEQ, CODIGOPESSOA, CODIGOEMPRESA, "
                         "CODIGOESTAB, PERCCONTRAPARTE, PERCRATEIOCONTRAPARTE FROM CONTRATOEXPLORACAODET "
                         "ORDER BY 1, 2, 3"),
                  c.depois);
        Exec("DELETE FROM AUDITORIACONTRAPARTELCDPR");
        Pendente(3, 10, 1, "11222333000181", "Agro Ltda", "30");
    }
}

TEST_F(ContraparteLCDPRTest, PessoaJaContraparteSoAtualizaORateio) {
    Detalhe(10, 1, 1, 1, "30", "10");
    auto& p = Manutencao("12345678909");
    Pessoa(p, 1, fw::Variant(1));
    p.GravarAlteracoes();
    EXPECT_EQ(
        Tabela("SELECT SEQ, CODIGOPESSOA, PERCCONTRAPARTE, PERCRATEIOCONTRAPARTE FROM CONTRATOEXPLORACAODET "
               "WHERE CODIGOIMOVEL = 10"),
        std::vector<std::string>{"1 1 30.00 50.00"});
    EXPECT_EQ(Ligados(p), std::vector<std::string>{"2:-"});
}

// Properties 20 "A" and 21 "B" registered twice. Contracts 20/1 (type 3) and 20/2 (type 1), 21/1 (type 1)
// and 21/2 (type 2, no final date), one counterparty each (20/1's placed in company 1, establishment 1);
// operation 1 split over 20/1 and 21/2; Q100 records of companies 1 and 2; both properties serve
// establishment 1/1 and property 21 also 2/2; an exploitation by contract on each; a pending counterparty
// on 21/2.
class AgrupamentoLCDPRTest : public AuditoriaLCDPRTest {
protected:
    AgrupamentoLCDPRTest() {
        Imovel(20, "A");
        Imovel(21, "B");
        Contrato(20, 1, 3, "100");
        Contrato(20, 2, 1, "100", "2025-12-31");
        Contrato(21, 1, 1, "100");
        Contrato(21, 2, 2, "100");
        Detalhe(20, 1, 1, 1, "100", "100", fw::Variant(1), fw::Variant(1));
        Detalhe(20, 2, 1, 2, "100", "100");
        Detalhe(21, 1, 1, 3, "100", "100");
        Detalhe(21, 2, 1, 1, "100", "100");
        Exec("INSERT INTO OPERACAOLCDPR (CODIGOOPERACAOLCDPR, NOMEOPERACAO, TIPODOCUMENTO, "
             "TIPOLANCAMENTOLCDPR) "
             "VALUES (1, 'Venda', 1, 1)");
        Exec("INSERT INTO OPERACAOLCDPRRATEIO (CODIGOOPERACAOLCDPR, CODIGOIMOVEL, SEQCONTRATOEXPLORACAO, "
             "PERCENTUALRATEIO) VALUES (1, 20, 1, 40), (1, 21, 2, 60)");
        for (const auto& [empresa, imovel] : {std::pair{1, 20}, std::pair{2, 21}, std::pair{2, 10}}) {
            const int chave = imovel;
            Exec("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
                 "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOORIGLCTOCTB) VALUES (:e, :k, :s, :d, 10, "
                 "20, "
                 "100, 'LN', 'CB')",
                 {empresa, chave, empresa, fw::Data(2019, 5, 1)});
            Exec("INSERT INTO LCTOCTBQ100 (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOIMOVEL, ORIGEMRECURSO, "
                 "TIPODOCUMENTO, "
                 "TIPOLANCAMENTO, CODIGOPESSOA) VALUES (:e, :k, :i, '000', 1, 1, 1)",
                 {empresa, chave, imovel});
        }
        Exec("INSERT INTO IMOVELRURALESTAB (CODIGOIMOVEL, CODIGOEMPRESA, CODIGOESTAB) VALUES (20, 1, 1), "
             "(21, 1, 1), "
             "(21, 2, 2)");
        for (const int imovel : {20, 21})
            Exec("INSERT INTO EXPLORACAOMEDIANTECONTRATO (CODIGOIMOVEL, TIPOCONTRAPARTE, SEQ, DATAINICIAL, "
                 "CPFCONTRAPARTE, NOMECONTRAPARTE, PERCCONTRAPARTE) VALUES (:i, 3, 1, :d, '39053344705', "
                 "'José', 30)",
                 {imovel, fw::Data(2025, 1, 1)});
        Pendente(7, 21, 2, "12345678909", "João", "50");
    }
    // Everything the merge may touch.
    std::vector<std::string> Registros() {
        std::vector<std::string> r;
        for (const char* sql :
             {"SELECT CODIGOIMOVEL, NOMEIMOVEL, TIPOIMOVEL, ENDERECO FROM IMOVEL ORDER BY 1",
              "SELECT CODIGOIMOVEL, SEQCONTRATOEXPLORACAO, TIPOEXPLORACAO, DATAFINAL FROM CONTRATOEXPLORACAO "
              "ORDER BY 1, 2",
              "SELECT CODIGOIMOVEL, SEQCONTRATOEXPLORACAO, SEQ, CODIGOPESSOA, CODIGOEMPRESA, CODIGOESTAB "
              "FROM "
              "CONTRATOEXPLORACAODET ORDER BY 1, 2, 3",
              "SELECT CODIGOOPERACAOLCDPR, CODIGOIMOVEL, SEQCONTRATOEXPLORACAO, PERCENTUALRATEIO FROM "
              "OPERACAOLCDPRRATEIO ORDER BY 1, 2, 3",
              "SELECT CODIGOEMPRESA, CHAVELCTOCTB, CODIGOIMOVEL FROM LCTOCTBQ100 ORDER BY 1, 2",
              "SELECT CODIGOIMOVEL, CODIGOEMPRESA, CODIGOESTAB FROM IMOVELRURALESTAB ORDER BY 1, 2, 3",
              "SELECT CODIGOIMOVEL, TIPOCONTRAPARTE, SEQ, NOMECONTRAPARTE FROM EXPLORACAOMEDIANTECONTRATO "
              "ORDER BY 1, 2, 3",
              "SELECT SEQ, CODIGOIMOVEL, SEQCONTRATOEXPLORACAO FROM AUDITORIACONTRAPARTELCDPR ORDER BY 1"}) {
            for (auto& l : Tabela(sql))
                r.push_back(std::move(l));
            r.push_back("--");
        }
        return r;
    }
    TVornDPManutencaoImoveisDuplicadosLCDPR& Manutencao(const std::string& filtro) {
        manutencao = fw::CriarDMNovo("TVornDPManutencaoImoveisDuplicadosLCDPR");
        auto& p = dynamic_cast<TVornDPManutencaoImoveisDuplicadosLCDPR&>(*manutencao);
        p.AplicarTextos({{"pFiltro", filtro}});
        p.Executar();
        return p;
    }
    static void Marcar(TVornDPManutencaoImoveisDuplicadosLCDPR& p, std::initializer_list<int> codigos) {
        for (const int c : codigos) {
            ASSERT_TRUE(p.Grade().Locate("CODIGOIMOVEL", {fw::Variant(c)}));
            p.Grade().Edit();
            p.Grade().FieldByName("AGRUPAR").SetValue(fw::Variant(true));
            p.Grade().Post();
        }
    }

    fw::PtrDM manutencao;
};

TEST_F(AgrupamentoLCDPRTest, DaAuditoriaAgrupaTudoEAuditaDeNovo) {
    auto& a = Auditar("2");
    ASSERT_TRUE(a.Auditoria().Locate("Descricao", {fw::Variant("Imóvel duplicado: 21 - B")}));
    manutencao = a.CriarManutencao();
    auto& p = dynamic_cast<TVornDPManutencaoImoveisDuplicadosLCDPR&>(*manutencao);
    ASSERT_EQ(p.Grade().RecordCount(), 2);
    // The cursor rests on 21: the new property still takes the lowest code's name and address.
    Marcar(p, {21, 20});
    EXPECT_EQ(p.ProcessarAgrupamentoImoveis(), std::optional<std::int64_t>(22));
    EXPECT_EQ(p.Grade().RecordCount(), 0);
    EXPECT_EQ(
        Registros(),
        (std::vector<std::string>{
            "10 Santa Clara - -", "11 Boa Vista - -", "12 Sem ITR - -", "22 A 2 Estrada A", "--",
            // by type: 20/2 and 21/1 (type 1), 21/2 (type 2), 20/1 (type 3); no final date stays none
            "22 1 1 2025-12-31", "22 2 1 -", "22 3 2 -", "22 4 3 -", "--", "22 1 1 2 - -", "22 2 2 3 - -",
            "22 3 3 1 - -", "22 4 4 1 1 1", "--", "1 22 3 60.00", "1 22 4 40.00", "--", "1 20 22", "2 10 10",
            "2 21 22", "--", "22 1 1", "22 2 2", "--", "22 3 1 José", "22 3 2 José", "--", "7 22 3", "--"}));
    EXPECT_NE(
        p.ControleMensagem().ParaTexto().find("Os Imóveis selecionados foram agrupados no novo código 22."),
        std::string::npos);
    EXPECT_TRUE(Linhas("2").empty());
}

TEST_F(AgrupamentoLCDPRTest, CasosQueNaoAgrupam) {
    const auto antes = Registros();
    struct Caso {
        const char* nome;
        std::function<void()> preparar;
        std::initializer_list<int> marcados;
        std::string erro; // empty: nothing happens, silently
    };
    const std::vector<Caso> casos = {
        {"um só marcado", [] {}, {20}, ""},
        {"DIMOB em duas empresas",
         [this] {
             Exec("INSERT INTO LCTODIMOB (CODIGOEMPRESA, SEQLCTODIMOB, CODIGOIMOVEL) VALUES (1, 1, 20), (2, "
                  "1, 20), "
                  "(2, 2, 20)");
         },
         {20, 21},
         "O agrupamento para o imóvel não pode ser realizado. É necessário desfazer o vínculo com os "
         "Lançamentos "
         "Fiscais de Detalhamento da (DIMOB).\r\nEmpresa: 1 - Imóvel: 20\r\nEmpresa: 2 - Imóvel: 20"},
        {"empresa sem acesso",
         [this] {
             sessao.GetUsuario().administrador = false;
             sessao.GetUsuario().empresas = std::set<std::int64_t>{1};
         },
         {20, 21},
         "*"},
        // The apportionment of a contract that does not exist stops the merge after the new property, the
        // Q100 records, the contracts and their counterparties were written: all of it is undone.
        {"falha no meio",
         [this] {
             Exec(
                 "INSERT INTO OPERACAOLCDPRRATEIO (CODIGOOPERACAOLCDPR, CODIGOIMOVEL, SEQCONTRATOEXPLORACAO, "
                 "PERCENTUALRATEIO) VALUES (1, 21, 9, 0)");
         },
         {20, 21},
         "O rateio da operação 1 aponta o contrato 9 do imóvel 21, que não existe. Corrija o rateio antes de "
         "agrupar."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        c.preparar();
        const auto preparado = Registros();
        auto& p = Manutencao("20;21");
        Marcar(p, c.marcados);
        if (c.erro.empty()) {
            EXPECT_EQ(p.ProcessarAgrupamentoImoveis(), std::nullopt);
        } else {
            try {
                p.ProcessarAgrupamentoImoveis();
                ADD_FAILURE() << "agrupou";
            } catch (const std::exception& e) {
                if (c.erro != "*") {
                    EXPECT_EQ(e.what(), c.erro);
                }
            }
        }
        EXPECT_EQ(Registros(), preparado);
        EXPECT_EQ(p.Grade().RecordCount(), 2);
        Exec("DELETE FROM LCTODIMOB");
        Exec("DELETE FROM OPERACAOLCDPRRATEIO WHERE SEQCONTRATOEXPLORACAO = 9");
        sessao.GetUsuario().administrador = true;
        sessao.GetUsuario().empresas.reset();
    }
    EXPECT_EQ(Registros(), antes);
}

TEST_F(AgrupamentoLCDPRTest, FiltroSoAceitaCodigos) {
    auto& p = Manutencao("20");
    EXPECT_EQ(p.Grade().RecordCount(), 1);
    manutencao = fw::CriarDMNovo("TVornDPManutencaoImoveisDuplicadosLCDPR");
    auto& q = dynamic_cast<TVornDPManutencaoImoveisDuplicadosLCDPR&>(*manutencao);
    q.AplicarTextos({{"pFiltro", "20) OR (1=1"}});
    EXPECT_THROW(q.Executar(), fw::EnField);
}

} // namespace
} // namespace vorn
