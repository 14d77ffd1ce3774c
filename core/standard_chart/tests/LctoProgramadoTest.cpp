// Programmed-entry templates: the code ranges of standard and company templates, the company's code
// proposal, the checks of the lines against their chart, the establishment rules and the history lookup;
// and the duplication of a company's templates into other companies. SQLite and, with VORN_TEST_DB,
// PostgreSQL.

#include "core/standard_chart/MensagensLctoProgramado.h"
#include "framework/accounting/MensagensLctoCtb.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/messages/Progresso.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/ErroCampo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;
using Textos = std::vector<std::string>;

// In-memory progress that cancels the run by itself once its position reaches parada_, which lets
// a test interrupt a duplication at a repeatable point without a user or a second thread.
class ProgressoQueCancelaLctoProg : public fw::ProgressoMemoria {
public:
    explicit ProgressoQueCancelaLctoProg(std::int64_t parada) : parada_(parada) {}
    void Avancar(std::int64_t n, std::string texto) override {
        ProgressoMemoria::Avancar(n, std::move(texto));
        // The base class has already moved the position at this point. Comparing with >= also
        // catches a step that jumps over the stop: from 1, an advance of 2 gives 3, past a stop of
        // 2.
        if (Posicao() >= parada_) Cancelar();
    }

private:
    std::int64_t parada_;
};

// Standard chart 1: title 1000 (1) over 1001 (1.01) and 1002 (1.02). Companies 2 and 4 follow it, 3 and 5
// follow none. Companies 2, 3 and 5 hold the three accounts and 2000; company 4 lacks 1002. Company 5 has
// two establishments. Histories 1 (group 7), 2 (group 8), 3 (no group); the standard relates 1001 to
// group 7, company 2 relates 1002 to group 8.
class LctoProgramadoTest : public ::testing::Test {
protected:
    void SetUp() override {
        Sql("INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO, CONTAINICIAL, CONTAFINAL) VALUES (1, "
            "'Um', "
            "1000, 5000)");
        // Each tuple holds the company, its standard chart and its number of establishments; an
        // empty Variant stores null, meaning that the company follows no standard.
        for (const auto& [empresa, padrao, estabs] :
             {std::tuple{2, Variant(1), 1}, {3, Variant(), 1}, {4, Variant(1), 1}, {5, Variant(), 2}}) {
            Sql("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:pE, :pNome)",
                {Variant(empresa), Variant("Empresa " + std::to_string(empresa))});
            Sql("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO) VALUES (:pE, :pP)",
                {Variant(empresa), padrao});
            // The nickname joins company and establishment, such as E5F2, and the duplication
            // tests find messages by it.
            for (int s = 1; s <= estabs; ++s)
                Sql("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES (:pE, "
                    ":pS, "
                    ":pNome, :pApelido)",
                    {Variant(empresa), Variant(s), Variant("Filial " + std::to_string(s)),
                     Variant("E" + std::to_string(empresa) + "F" + std::to_string(s))});
        }
        for (const auto& [conta, tipo, classif] :
             {std::tuple{1000, 1, "1"}, {1001, 2, "1.01"}, {1002, 2, "1.02"}, {2000, 2, "2"}}) {
            // 2000 stays out of the standard chart, so the same account is refused on a standard
            // line and accepted on a company line.
            if (conta != 2000)
                Sql("INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                    "VALUES (1, :pC, :pT, :pClassif, 'Conta')",
                    {Variant(conta), Variant(tipo), Variant(classif)});
            for (int empresa : {2, 3, 4, 5}) {
                // This gap in company 4 is what makes the duplication leave out template 5002,
                // whose line debits 1002.
                if (empresa == 4 && conta == 1002) continue;
                Sql("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                    "VALUES (:pE, :pC, :pT, :pClassif, 'Conta')",
                    {Variant(empresa), Variant(conta), Variant(tipo), Variant(classif)});
            }
        }
        // History 3 gets a null group, so it belongs to neither group 7 nor group 8.
        for (const auto& [historico, grupo] : {std::pair{1, Variant(7)}, {2, Variant(8)}, {3, Variant()}})
            Sql("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB, STATUS, CODIGOGRUPOHISTCTB) VALUES "
                "(:pH, "
                "'Histórico', 0, :pG)",
                {Variant(historico), grupo});
        // The two relations live in separate tables, one keyed by standard chart and one by
        // company, so a lookup that read the wrong one would give a different list.
        Sql("INSERT INTO PLPADGRHISTCTB (CODIGOPADRAO, CONTACTB, CODIGOGRUPOHISTCTB) VALUES (1, 1001, 7)");
        Sql("INSERT INTO PLESPGRHISTCTB (CODIGOEMPRESA, CONTACTB, CODIGOGRUPOHISTCTB) VALUES (2, 1002, 8)");
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
    }

    void Sql(std::string_view sql, const fw::Valores& valores = {}) { con.ExecuteDirect(sql, valores); }
    // Turns each result row into one text with its columns joined by "/" and null shown as "-", so
    // "10/1/-/1001" has no debit account. A stored zero would read "0" and stay distinct from
    // null.
    Textos NoBanco(std::string_view sql, const fw::Valores& valores = {}) {
        Textos r;
        auto rs = con.ExecuteQuery(sql, valores);
        for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
            std::string linha;
            for (std::size_t c = 0; c < rs->QtdColunas(); ++c)
                linha += (c ? "/" : "") +
                         (rs->Valor(i, c).IsNull() ? std::string("-") : rs->Valor(i, c).AsString());
            r.push_back(linha);
        }
        return r;
    }
    // Table and column names are joined into the text because SQL parameters cannot stand for
    // identifiers; the two codes are bound as values.
    void Cabecalho(const char* tabela, const char* dono, int codigoDono, int codigo) {
        Sql(std::string("INSERT INTO ") + tabela + " (" + dono +
                ", CODIGOLCTOPROG, DESCRICAO) VALUES (:pD, :pC, 'Modelo')",
            {Variant(codigoDono), Variant(codigo)});
    }
    // Writes straight to the table, so the checks a line screen makes on Post do not run. The
    // establishment decides the kind: none gives 1, a given one gives 3, the kind that fixes the
    // line to that establishment. History 3 and the value 10.5 are the same for every line.
    void LinhaEspec(int empresa, int codigo, int seq, Variant deb, Variant cred, Variant estab = {}) {
        Sql("INSERT INTO TABLCTOCTBPROGESPECDET (CODIGOEMPRESA, CODIGOLCTOPROG, SEQUENCIA, TIPOCODIGOESTAB, "
            "CODIGOESTAB, CONTACTBDEB, CONTACTBCRED, CODIGOHISTCTB, COMPLHIST, VALORLCTOCTB) VALUES (:pE, "
            ":pC, "
            ":pS, :pT, :pEstab, :pD, :pCr, 3, 'compl', 10.5)",
            {Variant(empresa), Variant(codigo), Variant(seq), Variant(estab.IsNull() ? 1 : 3), estab, deb,
             cred});
    }
    // The company is selected before the screen is created and opened, and stays selected
    // afterwards. Returning the base class lets one test run several screen classes from a table
    // of cases.
    fw::TnDMClientDataSet& Tela(const char* classe, int empresa = 2) {
        sessao.Selecao().SetParam("CodigoEmpresa", empresa);
        telas.push_back(fw::CriarDMNovo(classe));
        auto& tela = dynamic_cast<fw::TnDMClientDataSet&>(*telas.back());
        tela.Abrir();
        return tela;
    }
    // The case tables write 0 for a side without an account; here it becomes null, as an empty
    // field would be.
    Variant Conta(int conta) { return conta == 0 ? Variant() : Variant(std::int64_t{conta}); }

    // Members are destroyed in reverse order, so the screens in telas go first and the database
    // they depend on goes last.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos = nullptr;
    std::vector<fw::PtrDM> telas;
};

// ---- Templates ----

TEST_F(LctoProgramadoTest, HeaderCodesKeepTheirRanges) {
    struct Caso {
        const char* classe;
        const char* dono;
        int codigo;
        std::string_view erro; // empty: accepted
    };
    // The cases sit on both sides of the border: 5000 is the last code of a standard template and
    // 5001 the first of a company's own.
    const Caso casos[] = {
        {"TVornDMTabelaLctoProgPadrao", "CODIGOPADRAO", 5000, {}},
        {"TVornDMTabelaLctoProgPadrao", "CODIGOPADRAO", 5001, msg::VornSCodigoLctoProgPadraoInvalido},
        {"TVornDMTabelaLctoProgEspec", "CODIGOEMPRESA", 5000, msg::VornSCodigoLctoProgEspecReservado},
        {"TVornDMTabelaLctoProgEspec", "CODIGOEMPRESA", 5001, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.classe) + " " + std::to_string(c.codigo));
        auto& tela = Tela(c.classe);
        auto& cds = tela.CDS();
        cds.Append();
        // The comparison goes through std::string because == on two char pointers would compare
        // addresses. The owner is standard chart 1 or company 2.
        cds.FieldByName(c.dono).SetValue(c.dono == std::string("CODIGOPADRAO") ? 1 : 2);
        cds.FieldByName("CODIGOLCTOPROG").SetValue(c.codigo);
        cds.FieldByName("DESCRICAO").SetValue("Aluguel");
        if (c.erro.empty()) {
            cds.Post();
            tela.Salvar();
        } else {
            // The range is checked on Post, so a refused header is cancelled without reaching
            // Salvar.
            fw::teste::EsperarErroCampo([&] { cds.Post(); }, "CODIGOLCTOPROG", c.erro);
            cds.Cancel();
        }
    }
    // One row in each table shows that the accepted code was saved and the refused one left
    // nothing behind.
    EXPECT_EQ(NoBanco("SELECT CODIGOPADRAO, CODIGOLCTOPROG FROM TABLCTOCTBPROGPADRAO"), Textos{"1/5000"});
    EXPECT_EQ(NoBanco("SELECT CODIGOEMPRESA, CODIGOLCTOPROG FROM TABLCTOCTBPROGESPEC"), Textos{"2/5001"});
}

// The two existing rows would mislead a plain highest-code-plus-one: code 3 would give 4, and 5007
// of company 4 would give 5008. The proposal has to stay in the company's range and look at its
// own templates.
TEST_F(LctoProgramadoTest, CompanyCodesAreProposedFrom5001) {
    Cabecalho("TABLCTOCTBPROGESPEC", "CODIGOEMPRESA", 2, 3);    // a copy of a standard template
    Cabecalho("TABLCTOCTBPROGESPEC", "CODIGOEMPRESA", 4, 5007); // another company's
    auto& tela = Tela("TVornDMTabelaLctoProgEspec");
    auto& cds = tela.CDS();
    for (const char* descricao : {"Primeiro", "Segundo"}) {
        // Neither company nor code is filled in, so both must come from the screen. Nothing is
        // saved between the two rows, so the second gets 5002 only if the first one's pending 5001
        // is counted.
        cds.Append();
        cds.FieldByName("DESCRICAO").SetValue(descricao);
        cds.Post();
    }
    tela.Salvar();
    EXPECT_EQ(
        NoBanco("SELECT CODIGOLCTOPROG, DESCRICAO FROM TABLCTOCTBPROGESPEC WHERE CODIGOEMPRESA = 2 ORDER "
                "BY CODIGOLCTOPROG"),
        (Textos{"3/Modelo", "5001/Primeiro", "5002/Segundo"}));
    EXPECT_TRUE(dynamic_cast<fw::TnDMClientDataSet&>(tela).PegarVerificaSelecao() == "CODIGOEMPRESA");
}

TEST_F(LctoProgramadoTest, LinesAreCheckedAgainstTheirChart) {
    struct Caso {
        const char* classe;
        int codigo;
        int debito, credito; // 0: none
        std::string campo;   // empty: accepted
        std::string_view erro;
    };
    using namespace fw::msg;
    // Each refused case breaks one rule with otherwise usable data: 1001 on both sides is a valid
    // account used twice, 1000 is a title, and 3000 is in no chart. The field name tells which
    // side was refused, and one side alone is enough for a line.
    const Caso casos[] = {
        // Standard lines: accounts of the standard chart.
        {"TVornDMTabelaLctoProgPadraoDet", 10, 0, 1001, {}, {}},
        {"TVornDMTabelaLctoProgPadraoDet", 10, 0, 0, "CONTACTBDEB", VornSContaDebCredNula},
        {"TVornDMTabelaLctoProgPadraoDet", 10, 1001, 1001, "CONTACTBDEB", VornSLctoMesmaContaDedCred},
        {"TVornDMTabelaLctoProgPadraoDet", 10, 1000, 1001, "CONTACTBDEB", VornSTipoContaInvalidaDeb},
        {"TVornDMTabelaLctoProgPadraoDet", 10, 1001, 1000, "CONTACTBCRED", VornSTipoContaInvalidaCred},
        {"TVornDMTabelaLctoProgPadraoDet", 10, 2000, 1001, "CONTACTBDEB", VornSContaNaoExisteDeb},
        // Company lines: accounts of the company chart, own templates only.
        {"TVornDMTabelaLctoProgEspecDet", 5001, 2000, 0, {}, {}},
        {"TVornDMTabelaLctoProgEspecDet", 5001, 0, 0, "CONTACTBDEB", VornSContaDebCredNula},
        {"TVornDMTabelaLctoProgEspecDet", 5001, 1002, 1002, "CONTACTBDEB", VornSLctoMesmaContaDedCred},
        {"TVornDMTabelaLctoProgEspecDet", 5001, 1000, 1001, "CONTACTBDEB", VornSTipoContaInvalidaDeb},
        {"TVornDMTabelaLctoProgEspecDet", 5001, 1001, 1000, "CONTACTBCRED", VornSTipoContaInvalidaCred},
        {"TVornDMTabelaLctoProgEspecDet", 5001, 1001, 3000, "CONTACTBCRED", VornSContaNaoExisteCred},
        {"TVornDMTabelaLctoProgEspecDet", 5000, 1001, 1002, "CODIGOLCTOPROG",
         msg::VornSCodigoLctoProgEspecReservado},
    };
    Cabecalho("TABLCTOCTBPROGPADRAO", "CODIGOPADRAO", 1, 10);
    // The header with 5000 is written directly because the header screen refuses that code. With
    // it in place, the last case is refused for the reserved code and not for a missing template.
    Cabecalho("TABLCTOCTBPROGESPEC", "CODIGOEMPRESA", 2, 5000);
    Cabecalho("TABLCTOCTBPROGESPEC", "CODIGOEMPRESA", 2, 5001);
    for (const auto& c : casos) {
        const bool padrao = c.classe == std::string("TVornDMTabelaLctoProgPadraoDet");
        SCOPED_TRACE(std::string(c.classe) + " " + std::to_string(c.debito) + "/" +
                     std::to_string(c.credito));
        auto& tela = Tela(c.classe);
        auto& cds = tela.CDS();
        cds.Append();
        cds.FieldByName(padrao ? "CODIGOPADRAO" : "CODIGOEMPRESA").SetValue(padrao ? 1 : 2);
        cds.FieldByName("CODIGOLCTOPROG").SetValue(c.codigo);
        // Kind 1 needs no fixed establishment, so that rule cannot interfere with the account
        // checks.
        cds.FieldByName("TIPOCODIGOESTAB").SetValue(1);
        cds.FieldByName("CONTACTBDEB").SetValue(Conta(c.debito));
        cds.FieldByName("CONTACTBCRED").SetValue(Conta(c.credito));
        if (c.campo.empty()) {
            cds.Post();
            tela.Salvar();
        } else {
            fw::teste::EsperarErroCampo([&] { cds.Post(); }, c.campo, c.erro);
            cds.Cancel();
        }
    }
    // No case sets SEQUENCIA; the 1 in the saved row shows that the screen numbers the line
    // itself.
    EXPECT_EQ(
        NoBanco("SELECT CODIGOLCTOPROG, SEQUENCIA, CONTACTBDEB, CONTACTBCRED FROM TABLCTOCTBPROGPADRAODET"),
        Textos{"10/1/-/1001"});
    EXPECT_EQ(
        NoBanco("SELECT CODIGOLCTOPROG, SEQUENCIA, CONTACTBDEB, CONTACTBCRED FROM TABLCTOCTBPROGESPECDET"),
        Textos{"5001/1/2000/-"});
}

TEST_F(LctoProgramadoTest, FixedEstablishmentFollowsTheLineKind) {
    Cabecalho("TABLCTOCTBPROGESPEC", "CODIGOEMPRESA", 5, 5001);
    // Company 5 is used because it has two establishments, so establishment 2 exists for the fixed
    // line.
    auto& tela = Tela("TVornDMTabelaLctoProgEspecDet", 5);
    auto& cds = tela.CDS();
    cds.Append();
    cds.FieldByName("CODIGOEMPRESA").SetValue(5);
    cds.FieldByName("CODIGOLCTOPROG").SetValue(5001);
    cds.FieldByName("CONTACTBDEB").SetValue(Conta(1001));
    cds.FieldByName("TIPOCODIGOESTAB").SetValue(3);
    EXPECT_TRUE(cds.FieldByName("CODIGOESTAB").Required());
    // Kind 3 without an establishment is refused, and the row stays open for the assignments that
    // follow.
    EXPECT_THROW(cds.Post(), fw::EnField);
    cds.FieldByName("CODIGOESTAB").SetValue(2);
    // Leaving kind 3 has to do two things: clear the establishment 2 just entered and lift the
    // requirement. A value left behind would be saved on a line that is not fixed.
    cds.FieldByName("TIPOCODIGOESTAB").SetValue(1);
    EXPECT_TRUE(cds.FieldByName("CODIGOESTAB").IsNull());
    EXPECT_FALSE(cds.FieldByName("CODIGOESTAB").Required());
    // Returning to kind 3 does not bring the cleared value back, so the establishment is entered
    // again after the kind.
    cds.FieldByName("TIPOCODIGOESTAB").SetValue(3);
    cds.FieldByName("CODIGOESTAB").SetValue(2);
    cds.Post();
    tela.Salvar();
    EXPECT_EQ(NoBanco("SELECT TIPOCODIGOESTAB, CODIGOESTAB FROM TABLCTOCTBPROGESPECDET"), Textos{"3/2"});
}

TEST_F(LctoProgramadoTest, HistoryLookupOffersTheGroupsOfTheLineAccounts) {
    struct Caso {
        const char* classe;
        int debito, credito;
        std::vector<int> historicos; // empty: every history
    };
    // Account 1001 has group 7 in the standard, which gives history 1; 1002 has group 8 in company
    // 2, which gives history 2. The last case uses 1001 in company 2, which follows that standard,
    // yet finds no group because the company's own relation has none for it.
    const Caso casos[] = {
        {"TVornDMTabelaLctoProgPadraoDet", 1001, 0, {1}},
        {"TVornDMTabelaLctoProgPadraoDet", 1002, 0, {}}, // the company's relation is not the standard's
        {"TVornDMTabelaLctoProgEspecDet", 0, 1002, {2}},
        {"TVornDMTabelaLctoProgEspecDet", 1001, 2000, {}},
    };
    for (const auto& c : casos) {
        const bool padrao = c.classe == std::string("TVornDMTabelaLctoProgPadraoDet");
        SCOPED_TRACE(std::string(c.classe) + " " + std::to_string(c.debito) + "/" +
                     std::to_string(c.credito));
        auto& tela = Tela(c.classe);
        auto& cds = tela.CDS();
        cds.Append();
        cds.FieldByName(padrao ? "CODIGOPADRAO" : "CODIGOEMPRESA").SetValue(padrao ? 1 : 2);
        cds.FieldByName("CONTACTBDEB").SetValue(Conta(c.debito));
        cds.FieldByName("CONTACTBCRED").SetValue(Conta(c.credito));
        std::vector<int> obtidos;
        // The lookup is asked while the row is still being inserted, so it works from the accounts
        // on screen and needs no Post.
        for (const auto& v : tela.ValoresConsultaCampo("CODIGOHISTCTB"))
            obtidos.push_back(v.AsInt());
        // An empty list means no restriction, so a line whose accounts have no group still offers
        // all histories.
        EXPECT_EQ(obtidos, c.historicos);
        cds.Cancel();
    }
}

// ---- Duplication ----

// Origin company 3: template 4 (a standard range code) and 5001 with three lines (one fixed on
// establishment 2, one without credit), 5002 with a line on 1002, which company 4 lacks.
class DuplicarLctoProgEspecTest : public LctoProgramadoTest {
protected:
    // The base fixture runs first because it creates the companies, charts and connection data
    // used here. The origin rows are then written directly, since the header screen would refuse
    // template code 4 for a company.
    void SetUp() override {
        LctoProgramadoTest::SetUp();
        for (int codigo : {4, 5001, 5002})
            Cabecalho("TABLCTOCTBPROGESPEC", "CODIGOEMPRESA", 3, codigo);
        LinhaEspec(3, 4, 1, Conta(1001), Conta(2000));
        LinhaEspec(3, 5001, 1, Conta(1001), Conta(2000));
        // The only origin line tied to an establishment; it can be copied just to a company that
        // has an establishment 2, which here is company 5.
        LinhaEspec(3, 5001, 2, Conta(2000), Conta(1001), Variant(2));
        // The missing credit is stored as zero and not as null. The line is still expected in the
        // copies, so zero must count as no account and not as an account absent from the
        // destination.
        LinhaEspec(3, 5001, 3, Conta(1001), Variant(std::int64_t{0}));
        LinhaEspec(3, 5002, 1, Conta(1002), Conta(2000));
    }
    // The fixture holds one process at a time, so the returned reference is good until the next
    // call replaces it. Tests that run twice therefore take a new reference in each block.
    fw::TnDMPowerParam& Processo() {
        dono = fw::CriarDMNovo("TVornDPDuplicarLctoProgEspec");
        return dynamic_cast<fw::TnDMPowerParam&>(*dono);
    }
    // The origin is always company 3 and the destinations are a text such as "2;4;5". In
    // pAlterarDestino, "1" keeps templates the destination already has and "2" replaces them; an
    // empty pLctosProgramados takes every template of the origin.
    void Rodar(fw::TnDMPowerParam& p, const std::string& destinos, const std::string& alterar = "1",
               const std::string& lctos = "") {
        p.Param("pCodigoEmpresa").SetValue("3");
        p.Param("pCodigoEmpresaDestino").SetValue(destinos);
        p.Param("pLctosProgramados").SetValue(lctos);
        p.Param("pAlterarDestino").SetValue(alterar);
        p.Executar();
    }
    Textos Linhas(int empresa) {
        return NoBanco("SELECT CODIGOLCTOPROG, SEQUENCIA, CODIGOESTAB FROM TABLCTOCTBPROGESPECDET WHERE "
                       "CODIGOEMPRESA = :pE ORDER BY CODIGOLCTOPROG, SEQUENCIA",
                       {Variant(empresa)});
    }
    Textos Cabecalhos(int empresa) {
        return NoBanco("SELECT CODIGOLCTOPROG, DESCRICAO FROM TABLCTOCTBPROGESPEC WHERE CODIGOEMPRESA = :pE "
                       "ORDER BY CODIGOLCTOPROG",
                       {Variant(empresa)});
    }
    // Flattens the message tree depth first, each node before its children, so the list follows
    // the order in which the tree is read. The root's own text is left out.
    Textos Mensagens(fw::TnDMPowerParam& p) {
        Textos r;
        const auto& m = p.ControleMensagem();
        // A std::function is needed because the lambda calls itself by name for the children of
        // each node.
        std::function<void(int)> andar = [&](int no) {
            for (int filho : m.Filhos(no)) {
                r.push_back(m.GetNo(filho).texto);
                andar(filho);
            }
        };
        andar(fw::TnControleMensagem::Raiz);
        return r;
    }
    fw::PtrDM dono;
};

TEST_F(DuplicarLctoProgEspecTest, CopiesOncePerEstablishmentWhereTheAccountsExist) {
    auto& p = Processo();
    Rodar(p, "2;4;5");
    // Company 5 (two establishments, no standard chart): everything, the fixed line once, with
    // establishment 2.
    EXPECT_EQ(Cabecalhos(5), (Textos{"4/Modelo", "5001/Modelo", "5002/Modelo"}));
    EXPECT_EQ(Linhas(5), (Textos{"4/1/-", "5001/1/-", "5001/2/2", "5001/3/-", "5002/1/-"}));
    // Company 2 follows a standard chart: no template of the standard's range; one establishment only.
    EXPECT_EQ(Linhas(2), (Textos{"5001/1/-", "5001/3/-", "5002/1/-"}));
    // Company 4 lacks account 1002: template 5002 is left out with a warning.
    EXPECT_EQ(Linhas(4), (Textos{"5001/1/-", "5001/3/-"}));
    // The header of 5002 is missing too: a template whose only line cannot be copied must not
    // leave an empty header behind.
    EXPECT_EQ(Cabecalhos(4), (Textos{"5001/Modelo"}));
    const auto msgs = Mensagens(p);
    const auto conta = [&](const std::string& t) { return std::count(msgs.begin(), msgs.end(), t); };
    // The count of zero for the long name and of one for E4F1 fixes how the warning names its
    // place: by the establishment's nickname.
    EXPECT_EQ(
        conta("0004 - Empresa 4 / 0001 - Filial 1" + std::string(msg::VornSDuplicarLctoProgContaAusente)), 0);
    EXPECT_EQ(conta("E4F1" + std::string(msg::VornSDuplicarLctoProgContaAusente)), 1);
    // Company 5, establishment 1: each template's header with its first line (2 rules), then line 3 of
    // 5001 (3 rules).
    EXPECT_EQ(conta("E5F1 : Foram copiadas 2 regras da origem com sucesso para o destino."), 3);
    // The count grows within a template: its header and first line make 2, and the next line
    // copied for the same establishment makes 3.
    EXPECT_EQ(conta("E5F1 : Foram copiadas 3 regras da origem com sucesso para o destino."), 1);
    // Establishment 2 brings only the fixed line: one rule.
    EXPECT_EQ(conta("E5F2" + std::string(msg::VornSDuplicarLctoProgUmaRegra)), 1);
    // The elapsed time changes from run to run, so only the start of the last message is compared;
    // rfind with position 0 matches nowhere else.
    EXPECT_EQ(msgs.back().rfind("Tempo decorrido: ", 0), 0u);
    // One template left out is enough to end with the text for warnings, although the other rows
    // are saved.
    EXPECT_EQ(conta(std::string(msg::VornSDuplicarLctoProgComAvisos)), 1);
    // 5 + 3 + 2 lines and 3 + 2 + 1 headers.
    EXPECT_EQ(conta("Foram salvos 16 registros com sucesso no banco de dados."), 1);
}

TEST_F(DuplicarLctoProgEspecTest, ThreeLinesReportTwoThreeAndFour) {
    // The line fixed on establishment 2 gives way to one without an establishment. Company 2 has a
    // single establishment, so otherwise one of the three lines would not be copied.
    Sql("DELETE FROM TABLCTOCTBPROGESPECDET WHERE CODIGOEMPRESA = 3 AND CODIGOLCTOPROG = 5001 AND SEQUENCIA "
        "= 2");
    LinhaEspec(3, 5001, 2, Conta(2000), Conta(1001));
    auto& p = Processo();
    // Restricting the run to 5001 keeps 5002 out of the messages and totals.
    Rodar(p, "2", "1", "5001");
    const auto msgs = Mensagens(p);
    Textos copias;
    for (const auto& m : msgs)
        if (m.rfind("E2F1 : Foram copiadas", 0) == 0) copias.push_back(m);
    // The message counts up as lines are copied: header plus first line is 2, then 3 and 4.
    // Comparing the whole list also fixes the order.
    EXPECT_EQ(copias, (Textos{"E2F1 : Foram copiadas 2 regras da origem com sucesso para o destino.",
                              "E2F1 : Foram copiadas 3 regras da origem com sucesso para o destino.",
                              "E2F1 : Foram copiadas 4 regras da origem com sucesso para o destino."}));
    // The total agrees with the last count: one header and three lines.
    EXPECT_NE(std::find(msgs.begin(), msgs.end(), "Foram salvos 4 registros com sucesso no banco de dados."),
              msgs.end());
    EXPECT_NE(std::find(msgs.begin(), msgs.end(), std::string(msg::VornSDuplicarLctoProgSucesso)),
              msgs.end());
}

TEST_F(DuplicarLctoProgEspecTest, KeepAndUpdateExistingTemplates) {
    // Company 5 has its own 5001 (one line) and a copy of standard template 7 is in company 2.
    Cabecalho("TABLCTOCTBPROGESPEC", "CODIGOEMPRESA", 5, 5001);
    // Sequence 9 does not occur in the origin, so "5001/9/-" in a result can only be the
    // destination's own line.
    LinhaEspec(5, 5001, 9, Conta(1002), Conta(2000));
    Cabecalho("TABLCTOCTBPROGESPEC", "CODIGOEMPRESA", 2, 7);
    LinhaEspec(2, 7, 1, Conta(1002), Conta(2000));
    {
        auto& p = Processo();
        Rodar(p, "2;5", "1");
        // An existing template is kept whole: none of the origin's lines are added to 5001, while
        // the absent 4 and 5002 are copied.
        EXPECT_EQ(Linhas(5), (Textos{"4/1/-", "5001/9/-", "5002/1/-"}));
    }
    {
        auto& p = Processo();
        Rodar(p, "2;5", "2");
        // Deleted once, before the first establishment; the standard copy of company 2 stays.
        EXPECT_EQ(Linhas(5), (Textos{"4/1/-", "5001/1/-", "5001/2/2", "5001/3/-", "5002/1/-"}));
        EXPECT_EQ(Linhas(2), (Textos{"7/1/-", "5001/1/-", "5001/3/-", "5002/1/-"}));
    }
}

TEST_F(DuplicarLctoProgEspecTest, OriginAmongTheDestinationsIsReportedAndKept) {
    auto& p = Processo();
    // Mode "2" is the demanding choice here, because deleting the destination's templates first
    // would destroy the origin itself. All five lines must still be there.
    Rodar(p, "3", "2");
    EXPECT_EQ(Linhas(3), (Textos{"4/1/-", "5001/1/-", "5001/2/2", "5001/3/-", "5002/1/-"}));
    const auto msgs = Mensagens(p);
    // The refusal appears five times, as many as the origin has lines.
    EXPECT_EQ(std::count(msgs.begin(), msgs.end(),
                         "E3F1" + std::string(msg::VornSDuplicarLctoProgDestinoIgualOrigem)),
              5);
    // Executar returns normally in this case; the failure is reported through the message tree,
    // with an error flagged and a closing text saying that no record was saved.
    EXPECT_TRUE(p.ControleMensagem().TemErro());
    EXPECT_NE(std::find(msgs.begin(), msgs.end(), std::string(msg::VornSDuplicarLctoProgNenhumRegistro)),
              msgs.end());
}

TEST_F(DuplicarLctoProgEspecTest, CancelBetweenItemsUndoesTheRun) {
    // The session receives a factory and not an object, and it is set before the process is
    // created. The stop at 2 falls inside a run that copies to three companies.
    sessao.SetFabricaProgresso([] { return std::make_unique<ProgressoQueCancelaLctoProg>(2); });
    auto& p = Processo();
    Rodar(p, "2;4;5");
    // All three destinations are checked because the undo covers the whole run, including a
    // company that was already finished.
    for (int e : {2, 4, 5})
        EXPECT_TRUE(Linhas(e).empty()) << e;
    const auto msgs = Mensagens(p);
    // Two separate texts are expected: that the run was cancelled and that nothing was saved.
    EXPECT_NE(std::find(msgs.begin(), msgs.end(), std::string(msg::VornSDuplicarLctoProgCancelado)),
              msgs.end());
    EXPECT_NE(std::find(msgs.begin(), msgs.end(), std::string(msg::VornSDuplicarLctoProgCanceladoNadaSalvo)),
              msgs.end());
}

TEST_F(DuplicarLctoProgEspecTest, BadParametersChangeNothing) {
    struct Caso {
        std::string origem, destinos;
        std::string item; // the refused parameter
        std::string erro; // a text the refusal holds
    };
    // The cases cover a text that is not a valid list, a zero origin, an origin that is not
    // registered and a destination list that matches no company. The expected text is a fragment,
    // so the wording around it may vary.
    const Caso casos[] = {
        {"3", "2..x", "pCodigoEmpresaDestino", "2..x"},
        {"0", "2", "pCodigoEmpresa", "Empresa de origem inválida!"},
        // A company nobody registered is refused on its own field.
        {"77", "2", "pCodigoEmpresa", "77 não existe ou está inativo, verifique."},
        {"3", "99", "pCodigoEmpresaDestino", "nenhuma empresa cadastrada, com filial, em \"99\""}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.origem + " -> " + c.destinos);
        auto& p = Processo();
        try {
            // The panel may refuse a text as soon as it is typed.
            p.Param("pCodigoEmpresa").SetValue(c.origem);
            p.Param("pCodigoEmpresaDestino").SetValue(c.destinos);
            p.Executar();
            // Reached only when neither the assignments nor Executar threw. It records the failure
            // without ending the test, so the remaining cases still run.
            ADD_FAILURE() << "sem erro";
        } catch (const fw::EnParam& e) {
            // The item shows which parameter is blamed, which matters for company 77: the refusal
            // belongs to the origin and not to the destination.
            EXPECT_EQ(e.Item(), c.item);
            EXPECT_NE(std::string(e.what()).find(c.erro), std::string::npos) << e.what();
        }
    }
    // Checked once after all the cases, since a copy made by one of them would still be in the
    // table.
    for (int e : {2, 4, 5})
        EXPECT_TRUE(Linhas(e).empty());
}

} // namespace
} // namespace vorn
