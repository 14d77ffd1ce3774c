// The functional-currency options over a real database: options follow one another per establishment, the
// last one only has its end moved, and currency movement of the company keeps the past.

#include "configuration/company/MensagensOpcoesEmpresa.h"
#include "configuration/company/VornDMOpcaoMoedaFuncional_U.h"
#include "framework/accounting/TnUtilOpcaoMoedaFuncional.h"
#include "framework/db/Esquema.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/ErroCampo.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace vorn {
namespace {

using fw::Data;
using fw::Variant;

// The template is filled when the program loads, before any test runs. fmt::runtime puts off the
// check of its placeholders until then, so a malformed msg::MoedaSoDataFinal shows up as an
// exception at start-up and not as a compile error.
const std::string kSoDataFinal =
    fmt::format(fmt::runtime(msg::MoedaSoDataFinal), "Data Final da Moeda Funcional") + "\r\n" +
    msg::FinalizeECadastreNova;
const std::string kExclusaoComMovimento =
    std::string(msg::MoedaExclusaoComMovimento) + "\r\n" + msg::FinalizeECadastreNova;

using fw::teste::EsperarErroCampo;

class OpcaoMoedaFuncionalTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The raw pointer is taken before the move because the session owns the dialogs
        // afterwards; the tests use it only to queue answers.
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        sessao.Selecao().SetParam("CodigoEmpresa", Variant(1));
        // Incluir always picks currency 2, and one test switches an option to 3.
        sessao.GetConexao().ExecuteDirect(
            "INSERT INTO MOEDA (CODIGOMOEDA, NOMEMOEDA) VALUES (1, 'Dólar Americano'), "
            "(2, 'Euro'), (3, 'Libra Esterlina')");
    }

    // The establishment is selected before the module is created and also passed as its third
    // argument, so a test can work with the modules of two establishments side by side. The
    // selection stays at the last one opened: after Tela(3), the module of establishment 1 is
    // still used while CodigoEstab is 3.
    TVornDMOpcaoMoedaFuncional& Tela(int estab) {
        sessao.Selecao().SetParam("CodigoEstab", Variant(estab));
        auto& dm = dynamic_cast<TVornDMOpcaoMoedaFuncional&>(
            fw::CriarDM("TVornDMOpcaoMoedaFuncional", nullptr, std::to_string(estab)));
        dm.Abrir();
        return dm;
    }

    // A new option: nullptr when saved, else the error expected on `campo`.
    void Incluir(TVornDMOpcaoMoedaFuncional& dm, Data inicio, std::optional<Data> fim,
                 const char* campo = nullptr, std::string_view mensagem = {}) {
        auto& ds = dm.CDS();
        ds.Insert();
        ds.FieldByName("DATAINICIAL").SetValue(Variant(inicio));
        // Without `fim` the option is open-ended: one starting on 2024-01-01 also covers
        // 2024-02-01 and 2024-06-01.
        if (fim) ds.FieldByName("DATAFINAL").SetValue(Variant(*fim));
        ds.FieldByName("CODIGOMOEDA").SetValue(Variant(2));
        if (!campo) {
            ds.Post();
            dm.Salvar();
            return;
        }
        EsperarErroCampo([&] { ds.Post(); }, campo, mensagem);
        // Discards the refused row, so the same dataset can take the next Insert or Locate.
        ds.Cancel();
    }

    // Moves the end of the option that starts at `inicio`, with the same convention for `campo` as
    // Incluir. A failed ASSERT_TRUE leaves only this helper, and the calling test goes on.
    void AlterarFim(TVornDMOpcaoMoedaFuncional& dm, Data inicio, Data fim, const char* campo = nullptr,
                    std::string_view mensagem = {}) {
        auto& ds = dm.CDS();
        ASSERT_TRUE(ds.Locate("DATAINICIAL", {Variant(inicio)}));
        ds.Edit();
        ds.FieldByName("DATAFINAL").SetValue(Variant(fim));
        if (!campo) {
            ds.Post();
            dm.Salvar();
            return;
        }
        EsperarErroCampo([&] { ds.Post(); }, campo, mensagem);
        ds.Cancel();
    }

    // Sets all three keys on each call, so the answer does not depend on what an earlier call left
    // in the session's control.
    bool Utiliza(fw::Sessao& s, int estab, Data data) {
        auto& controle = fw::ControleOpcaoMoedaFuncional(s);
        controle.SetCodigoEmpresa(1);
        controle.SetCodigoEstab(estab);
        controle.SetData(data);
        return controle.GetUtilizaMoedaFunc();
    }

    // The declaration order matters: the session connects to `banco`, and `escopo` and `con` refer
    // to the session. Destruction runs in reverse, so the database goes last.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos = nullptr;
};

TEST_F(OpcaoMoedaFuncionalTest, OpcoesSeguemUmaAOutra) {
    // Both sessions are asked before anything is saved, so a later true proves that the saved
    // option reaches a session that has already answered false.
    fw::Sessao web{banco.Conectar(), fw::ModoExecucao::Web};
    EXPECT_FALSE(Utiliza(sessao, 1, Data(2024, 2, 1)));
    EXPECT_FALSE(Utiliza(web, 1, Data(2024, 2, 1)));
    auto& dm = Tela(1);
    Incluir(dm, Data(2024, 1, 1), std::nullopt);
    // Every session sees the saved option.
    EXPECT_TRUE(Utiliza(sessao, 1, Data(2024, 2, 1)));
    EXPECT_TRUE(Utiliza(web, 1, Data(2024, 2, 1)));

    // 1 June falls inside the open option from 1 January. A start equal to the stored one, tried
    // next, gets a different message.
    Incluir(dm, Data(2024, 6, 1), std::nullopt, "DATAINICIAL", msg::MoedaOpcaoAbrangendo);
    Incluir(dm, Data(2024, 1, 1), std::nullopt, "DATAINICIAL", msg::MoedaOpcaoPosterior);
    AlterarFim(dm, Data(2024, 1, 1), Data(2023, 12, 31), "DATAFINAL", msg::MoedaFimAntesInicio);
    AlterarFim(dm, Data(2024, 1, 1), Data(2024, 3, 31));
    EXPECT_FALSE(Utiliza(web, 1, Data(2024, 4, 1)));
    // The end date is inclusive: 31 March still belongs to the first option, and 1 April is the
    // first free day.
    Incluir(dm, Data(2024, 3, 31), std::nullopt, "DATAINICIAL", msg::MoedaOpcaoAbrangendo);
    Incluir(dm, Data(2024, 4, 1), std::nullopt);
    EXPECT_TRUE(Utiliza(web, 1, Data(2024, 4, 1)));

    // Only the end of the last option may change.
    AlterarFim(dm, Data(2024, 1, 1), Data(2024, 3, 30), "DATAINICIAL", msg::MoedaSoUltimaOpcao);
    auto& ds = dm.CDS();
    ASSERT_TRUE(ds.Locate("DATAINICIAL", {Variant(Data(2024, 4, 1))}));
    ds.Edit();
    // Even on the last option, a change of currency is refused, and the error is reported on
    // DATAINICIAL and not on the field that changed.
    ds.FieldByName("CODIGOMOEDA").SetValue(Variant(3));
    EsperarErroCampo([&] { ds.Post(); }, "DATAINICIAL", kSoDataFinal);
    ds.Cancel();

    // Another establishment keeps its own sequence.
    Incluir(Tela(2), Data(2023, 1, 1), Data(2023, 12, 31));
}

// Currency movement of any establishment of the company: managerial currency values, per-currency balances
// and, for a delete, managerial closings in the currency.
TEST_F(OpcaoMoedaFuncionalTest, MovimentoExistenteProtegeOPassado) {
    // The second LCTOGER row, dated 1 July with a currency value of 0, does not count as movement:
    // the end is still accepted on 10 May, before it.
    auto& dm = Tela(1);
    Incluir(dm, Data(2024, 1, 1), std::nullopt);
    // Movement of establishment 2 on 10 May.
    con.ExecuteDirect("INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, "
                      "DATALCTOCTB, VALORLCTOGERMOEDA) VALUES (1, 1, 1, 1, '2024-05-10', 10), "
                      "(1, 2, 1, 1, '2024-07-01', 0)");
    struct Caso {
        const char* nome;
        Data fim;
        const char* mensagem; // nullptr: accepted
    };
    // The order matters: the refused case leaves the option open, then the accepted one ends it on
    // 10 May, which frees 11 May for the next option.
    for (const auto& c : {
             Caso{"dia anterior ao movimento", Data(2024, 5, 9), msg::MoedaFimAntesMovimento},
             Caso{"dia do movimento", Data(2024, 5, 10), nullptr},
         }) {
        SCOPED_TRACE(c.nome);
        // A null message selects the accepted path through a null field. The empty string stands
        // in for it because building a string_view from a null pointer is undefined.
        AlterarFim(dm, Data(2024, 1, 1), c.fim, c.mensagem ? "DATAFINAL" : nullptr,
                   c.mensagem ? c.mensagem : "");
    }
    Incluir(dm, Data(2024, 5, 11), std::nullopt);

    // A balance dated on the new start refuses it; the day after is free.
    con.ExecuteDirect(
        "INSERT INTO SALDOCTBMOEDA (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATASALDO, TIPOLANCAMENTO, "
        "CODIGOMOEDA, VALORDEB, VALORCRED) VALUES (1, 2, 100, '2024-08-01', 'LN', 2, 0, 5)");
    auto& outra = Tela(3);
    Incluir(outra, Data(2024, 8, 1), std::nullopt, "DATAINICIAL", msg::MoedaInicioAntesMovimento);
    Incluir(outra, Data(2024, 8, 2), std::nullopt);

    // Deleting: the balance lies in the open option of establishment 1, a closing in establishment 3's.
    for (int i = 0; i < 4; ++i)
        dialogos->Responder("TVornDMOpcaoMoedaFuncional.ConfirmarExclusao", 0);
    // Four answers are queued for the four Delete calls below, so a further Delete needs its own.
    auto& ds = dm.CDS();
    ASSERT_TRUE(ds.Locate("DATAINICIAL", {Variant(Data(2024, 5, 11))}));
    EsperarErroCampo([&] { ds.Delete(); }, "DATAINICIAL", kExclusaoComMovimento);
    // This option ends on 10 May, the very day of the LCTOGER movement, so it is refused although
    // the balance of 1 August lies outside it.
    ASSERT_TRUE(ds.Locate("DATAINICIAL", {Variant(Data(2024, 1, 1))}));
    EsperarErroCampo([&] { ds.Delete(); }, "DATAINICIAL", kExclusaoComMovimento);
    // With the balance gone, the closing of 31 December is what blocks the option that starts on 2
    // August, even though it was recorded for establishment 1 and the option belongs to
    // establishment 3.
    con.ExecuteDirect("DELETE FROM SALDOCTBMOEDA");
    con.ExecuteDirect(
        "INSERT INTO ZERAMENTOGERMOEDA (CODIGOEMPRESA, CODIGOESTAB, DATAZERAGER, CODIGOCENTROCUSTO, "
        "CONTACTB) VALUES (1, 1, '2024-12-31', 1, 100)");
    auto& dsOutra = outra.CDS();
    ASSERT_TRUE(dsOutra.Locate("DATAINICIAL", {Variant(Data(2024, 8, 2))}));
    EsperarErroCampo([&] { dsOutra.Delete(); }, "DATAINICIAL", kExclusaoComMovimento);
    con.ExecuteDirect("DELETE FROM ZERAMENTOGERMOEDA");
    // No new Locate is needed, as the refused delete left the cursor on the same row.
    dsOutra.Delete();
    outra.Salvar();
    EXPECT_EQ(con.ExecuteQuery("SELECT COUNT(*) FROM OPCAOMOEDAFUNCIONAL WHERE CODIGOESTAB = 3")
                  ->Valor(0, 0)
                  .AsInt(),
              0);
}

// The functional-currency closings keep cost-centre codes beyond 32 bits, whichever unit declares the table.
TEST_F(OpcaoMoedaFuncionalTest, ZeramentoGerMoedaGuardaCentroDeCustoDe64Bits) {
    // Checks the registered definition first, then a round trip through the real table.
    const auto* tabela = fw::RegistroEsquema::Instancia().Achar("ZERAMENTOGERMOEDA");
    ASSERT_NE(tabela, nullptr);
    const auto coluna =
        std::ranges::find(tabela->colunas, std::string("CODIGOCENTROCUSTO"), &fw::ColunaDef::nome);
    ASSERT_NE(coluna, tabela->colunas.end());
    EXPECT_EQ(coluna->tipo, fw::TipoColuna::Bigint);
    // Above the signed 32-bit maximum of 2,147,483,647, so a narrower column or conversion could
    // not return it intact.
    constexpr std::int64_t kCentro = 3'000'000'007LL;
    con.ExecuteDirect(
        "INSERT INTO ZERAMENTOGERMOEDA (CODIGOEMPRESA, CODIGOESTAB, DATAZERAGER, CODIGOCENTROCUSTO, "
        "CONTACTB) VALUES (1, 1, '2026-03-31', :c, 5)",
        {Variant(kCentro)});
    EXPECT_EQ(con.ExecuteQuery("SELECT CODIGOCENTROCUSTO FROM ZERAMENTOGERMOEDA WHERE CODIGOCENTROCUSTO = :c",
                               {Variant(kCentro)})
                  ->Field(0)
                  .AsInt64(),
              kCentro);
}

} // namespace
} // namespace vorn
