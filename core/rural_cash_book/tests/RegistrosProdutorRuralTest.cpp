// The rural producer's registers: properties, contracts and their counterparties, counterparties by
// contract, operations with their apportionment and account relations, each as a table of cases on the real
// database.

#include "core/rural_cash_book/ContratoExploracaoFuncoes.h"
#include "core/rural_cash_book/MensagensProdutorRural.h"
#include "core/rural_cash_book/tests/BaseProdutorRuralTeste.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"

#include <fmt/format.h>

namespace vorn {
namespace {

using teste::kAceitoRural;

fw::Variant Dt(int ano, int mes, int dia) {
    return fw::Variant(fw::Data(ano, mes, dia));
}
// Takes no null pointer: the helpers with an optional percentage test it first and then leave the
// field out. Parsing from text keeps figures such as 33.33 exact, with no passage through floating
// point.
fw::Variant Pc(const char* valor) {
    return fw::Variant(fw::Decimal::Parse(valor));
}

// Contrato and Exec put rows straight into the tables, as the starting state of a test, while
// ContratoNovo and Contraparte only build field lists, which Gravar then puts through a data
// module and its rules. Contrato, Contraparte and Rateado are fixed to property 10, so rows of
// other properties need their own INSERT or ContratoNovo.
class RegistrosProdutorRuralTest : public teste::BaseProdutorRuralTeste {
protected:
    // A stored contract of property 10.
    void Contrato(int seq, int tipo, const char* percentual, const char* inicio, const char* fim = nullptr) {
        // Written by plain SQL, so the caller chooses the sequence number and must keep it unique.
        // Without an end date an empty variant goes into DATAFINAL, which leaves the contract
        // open.
        Exec("INSERT INTO CONTRATOEXPLORACAO (CODIGOIMOVEL, SEQCONTRATOEXPLORACAO, TIPOEXPLORACAO, "
             "PERCEXPLORACAO, "
             "DATAINICIAL, DATAFINAL) VALUES (10, :s, :t, :p, :i, :f)",
             {seq, tipo, fw::Decimal::Parse(percentual), fw::Data::Parse(inicio),
              fim ? fw::Variant(fw::Data::Parse(fim)) : fw::Variant()});
    }
    // SEQCONTRATOEXPLORACAO is left out on purpose: the tests check the number given on saving.
    static Campos ContratoNovo(int imovel, int tipo, const char* percentual, fw::Variant inicio,
                               fw::Variant fim = {}) {
        Campos c{{"CODIGOIMOVEL", fw::Variant(imovel)},
                 {"TIPOEXPLORACAO", fw::Variant(tipo)},
                 {"DATAINICIAL", std::move(inicio)},
                 {"DATAFINAL", std::move(fim)}};
        // A null percentage means the field is absent from the save, not sent as empty or zero.
        // The individual exploitation case relies on this to show that the share is filled in.
        if (percentual) c.emplace_back("PERCEXPLORACAO", Pc(percentual));
        return c;
    }
    // Carries neither SEQ nor PERCRATEIOCONTRAPARTE. Both are set on saving, and Rateado reads the
    // share back by that number.
    static Campos Contraparte(int contrato, int pessoa, const char* percentual) {
        return {{"CODIGOIMOVEL", fw::Variant(10)},
                {"SEQCONTRATOEXPLORACAO", fw::Variant(contrato)},
                {"CODIGOPESSOA", fw::Variant(pessoa)},
                {"PERCCONTRAPARTE", Pc(percentual)}};
    }
    // Reads the stored share, not the one held in the data set. Rescaling to two places before
    // turning it into text lets the tests compare with "33.34" or "100.00" whatever scale the
    // column returns.
    std::string Rateado(int contrato, int seq) {
        return Valor("SELECT PERCRATEIOCONTRAPARTE FROM CONTRATOEXPLORACAODET WHERE CODIGOIMOVEL = 10 AND "
                     "SEQCONTRATOEXPLORACAO = :c AND SEQ = :s",
                     {contrato, seq})
            .AsDecimal()
            .Rescale(2)
            .ToString();
    }
};

// Needs no fixture or database, since the functions are static and work on their arguments alone.
TEST(ContratoExploracaoFuncoes, PercentualRateado) {
    struct Caso {
        const char* contraparte;
        const char* explorado;
        const char* rateado;
        const char* esperado;
    };
    // The share is the counterparty's part of the explored percentage: 30 of 90 gives 33.33, and
    // 20 of 90 gives 22.22. When 66.66 is already apportioned, another 33.33 would stop at 99.99,
    // so the last one gets 100 - 66.66 = 33.34. The 10 of 30 row shows that the ratio matters, not
    // the figures themselves.
    for (const auto& c : {Caso{"30", "90", "0", "33.33"}, Caso{"30", "90", "33.33", "33.33"},
                          Caso{"30", "90", "66.66", "33.34"}, Caso{"50", "100", "0", "50.00"},
                          Caso{"50", "100", "50", "50.00"}, Caso{"10", "30", "66.66", "33.34"},
                          Caso{"20", "90", "0", "22.22"}}) {
        const auto r = TVornContratoExploracaoFuncoes::CalcularPercentualRateado(
            fw::Decimal::Parse(c.contraparte), fw::Decimal::Parse(c.explorado),
            fw::Decimal::Parse(c.rateado));
        EXPECT_EQ(r.Rescale(2).ToString(), c.esperado)
            << c.contraparte << "/" << c.explorado << " " << c.rateado;
    }
    // The start comes first and the end second. A contract may start and end on the same day; only
    // an end before the start is invalid.
    EXPECT_FALSE(
        TVornContratoExploracaoFuncoes::DataFinalInvalida(fw::Data(2026, 1, 1), fw::Data(2026, 1, 1)));
    EXPECT_TRUE(
        TVornContratoExploracaoFuncoes::DataFinalInvalida(fw::Data(2026, 1, 2), fw::Data(2026, 1, 1)));
    // The date tested comes first, then the bounds of the period. The last day still belongs to
    // it: 31 January is inside and 1 February is outside.
    EXPECT_FALSE(TVornContratoExploracaoFuncoes::DataForaPeriodo(fw::Data(2026, 1, 31), fw::Data(2026, 1, 1),
                                                                 fw::Data(2026, 1, 31)));
    EXPECT_TRUE(TVornContratoExploracaoFuncoes::DataForaPeriodo(fw::Data(2026, 2, 1), fw::Data(2026, 1, 1),
                                                                fw::Data(2026, 1, 31)));
}

TEST_F(RegistrosProdutorRuralTest, ImovelComEstabelecimentos) {
    fw::PtrDM dono;
    auto& imovel = Abrir(dono, "TVornDMImovelRuralPessoaFisica");
    // Gravar returns the refused field and the text. On acceptance the field is empty and the text
    // is kAceitoRural, so comparing the text alone is enough here.
    EXPECT_EQ(Gravar(imovel, {{"CODIGOPAISISO", fw::Variant("BRA")},
                              {"CODIGOMOEDA", fw::Variant(1)},
                              {"CADITR", fw::Variant(1234567)},
                              {"NOMEIMOVEL", fw::Variant("Fazenda Santa Clara")},
                              {"ENDERECO", fw::Variant("Estrada Municipal")},
                              {"BAIRRO", fw::Variant("Zona Rural")},
                              {"SIGLAESTADO", fw::Variant("GO")},
                              {"CODIGOMUNIC", fw::Variant(5208707)},
                              {"CEP", fw::Variant("74000000")},
                              {"TIPOEXPLORACAO", fw::Variant(1)},
                              {"PARTICIPACAO", Pc("100")}})
                  .second,
              kAceitoRural);
    // No code was among the saved fields, so it was given on saving. The links below name property
    // 1 and depend on this.
    EXPECT_EQ(Valor("SELECT CODIGOIMOVEL FROM IMOVELRURALPESSOAFISICA").AsInt64(), 1);

    fw::PtrDM donoEstab;
    auto& estab = Abrir(donoEstab, "TVornDMImovelRuralEstab");
    const auto vinculo = [](int empresa, int filial) {
        return Campos{{"CODIGOIMOVEL", fw::Variant(1)},
                      {"CODIGOEMPRESA", fw::Variant(empresa)},
                      {"CODIGOESTAB", fw::Variant(filial)}};
    };
    struct Caso {
        const char* nome;
        Campos campos;
        std::string campo;
        std::string texto;
    };
    // Establishment 2 is refused under company 1 and accepted under company 2, so company and
    // establishment are looked up as a pair. The refusal is reported on the establishment, not on
    // the company.
    const std::vector<Caso> casos{
        {"filial da empresa", vinculo(1, 1), "", kAceitoRural},
        {"filial de outra empresa", vinculo(1, 2), "CODIGOESTAB", std::string(msg::VornSEstabNaoEncontrado)},
        // One property may serve establishments of several companies.
        {"outra empresa", vinculo(2, 2), "", kAceitoRural},
    };
    for (const auto& c : casos) {
        const auto [campo, texto] = Gravar(estab, c.campos);
        EXPECT_EQ(campo, c.campo) << c.nome;
        EXPECT_EQ(texto, c.texto) << c.nome;
    }
    // Two of the three links were accepted; the refused one must leave no row behind.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM IMOVELRURALESTAB").AsInt64(), 2);
}

// The two contracts stored first take 40 + 30 = 70 percent of property 10 throughout 2026, which
// leaves 30 for the cases below.
TEST_F(RegistrosProdutorRuralTest, ContratosDeExploracao) {
    Contrato(1, 2, "40", "2026-01-01");               // open condominium
    Contrato(2, 3, "30", "2025-01-01", "2027-12-31"); // lease started earlier, ending later
    fw::PtrDM dono;
    auto& dm = Abrir(dono, "TVornDMContratoExploracao");
    struct Caso {
        const char* nome;
        Campos campos;
        std::string campo;
        std::string texto;
    };
    // The first case asks for 10 percent, which would fit in the 30 left, so its refusal comes
    // from the condominium still open and not from the area. The 2024 condominium ends before
    // either stored contract begins and meets neither rule. In June 2026, 31 exceeds what is left
    // and the message names 30 as the limit; exactly 30 passes. Property 12, without ITR, and
    // property 99, not registered, get the same message.
    const std::vector<Caso> casos{
        {"segundo condomínio aberto", ContratoNovo(10, 2, "10", Dt(2026, 3, 1)), "DATAINICIAL",
         std::string(msg::VornSConfigExploracaoAberta)},
        {"condomínio depois do arrendamento", ContratoNovo(10, 2, "10", Dt(2024, 1, 1), Dt(2024, 12, 31)), "",
         kAceitoRural},
        // The open condominium and the lease spanning the year both take their share of the area.
        {"parceria além da área", ContratoNovo(10, 4, "31", Dt(2026, 6, 1), Dt(2026, 6, 30)),
         "PERCEXPLORACAO", fmt::format(fmt::runtime(msg::VornSSomaPercExploracao), "30")},
        {"parceria no limite", ContratoNovo(10, 4, "30", Dt(2026, 6, 1), Dt(2026, 6, 30)), "", kAceitoRural},
        {"data final antes da inicial", ContratoNovo(10, 5, "0", Dt(2026, 6, 1), Dt(2026, 5, 31)),
         "DATAFINAL", std::string(msg::VornSDataFinalMenorInicial)},
        {"imóvel sem ITR", ContratoNovo(12, 4, "10", Dt(2026, 1, 1)), "CODIGOIMOVEL",
         std::string(msg::VornSImovelSemMoedaITR)},
        {"imóvel fora do cadastro", ContratoNovo(99, 4, "10", Dt(2026, 1, 1)), "CODIGOIMOVEL",
         std::string(msg::VornSImovelSemMoedaITR)},
        // An individual exploitation works the whole area.
        {"exploração individual", ContratoNovo(11, 1, nullptr, Dt(2026, 1, 1)), "", kAceitoRural},
    };
    // The cases share one database, so an accepted row counts for those after it and the order of
    // the table matters. Three of the eight are accepted; with the two stored contracts that makes
    // 5 the highest number, as refused saves use none up.
    for (const auto& c : casos) {
        const auto [campo, texto] = Gravar(dm, c.campos);
        EXPECT_EQ(campo, c.campo) << c.nome;
        EXPECT_EQ(texto, c.texto) << c.nome;
    }
    // The case sent no percentage, so the 100 was filled in on saving.
    EXPECT_EQ(Valor("SELECT PERCEXPLORACAO FROM CONTRATOEXPLORACAO WHERE CODIGOIMOVEL = 11").AsDecimal(),
              fw::Decimal(100));
    // Numbered over the whole table.
    EXPECT_EQ(Valor("SELECT MAX(SEQCONTRATOEXPLORACAO) FROM CONTRATOEXPLORACAO").AsInt64(), 5);
}

// Contract 1 is a partnership over 90 percent, which three partners of 30 use up; contract 2 is an
// individual exploitation, which takes a single counterparty.
TEST_F(RegistrosProdutorRuralTest, ContrapartesDoContrato) {
    Contrato(1, 4, "90", "2026-01-01");
    Contrato(2, 1, "100", "2025-01-01", "2025-12-31");
    fw::PtrDM dono;
    auto& dm = Abrir(dono, "TVornDMContratoExploracaoDet");
    struct Caso {
        const char* nome;
        Campos campos;
        std::string campo;
        std::string texto;
    };
    // Person 3 with 30 percent is accepted further down without a company, so the refusal here can
    // only come from the company given without its establishment.
    auto comEmpresa = Contraparte(1, 3, "30");
    comEmpresa.emplace_back("CODIGOEMPRESA", fw::Variant(1));
    // After two partners of 30, a third with 41 would reach 101 and is refused, while 30 brings
    // the sum to 90. The refused attempts for person 3 leave nothing that blocks the accepted one.
    // In contract 2 the first counterparty fills the only place, so the second is refused on the
    // person, not on the percentage.
    const std::vector<Caso> casos{
        {"primeira parceira", Contraparte(1, 1, "30"), "", kAceitoRural},
        {"segunda parceira", Contraparte(1, 2, "30"), "", kAceitoRural},
        {"empresa sem filial", comEmpresa, "CODIGOESTAB", std::string(msg::VornSFilialEmpresaRelacionada)},
        {"além de 100", Contraparte(1, 3, "41"), "PERCCONTRAPARTE",
         std::string(msg::VornSPercentualExcede100)},
        {"terceira parceira", Contraparte(1, 3, "30"), "", kAceitoRural},
        {"exploração individual", Contraparte(2, 1, "30"), "", kAceitoRural},
        {"segunda contraparte individual", Contraparte(2, 2, "30"), "CODIGOPESSOA",
         std::string(msg::VornSContratoUmaContraparte)},
    };
    for (const auto& c : casos) {
        const auto [campo, texto] = Gravar(dm, c.campos);
        EXPECT_EQ(campo, c.campo) << c.nome;
        EXPECT_EQ(texto, c.texto) << c.nome;
    }
    // 30 of 90 is 33.33 for the first two; the third closes the sum with 100 - 66.66 = 33.34. The
    // order of saving decides who gets the extra hundredth.
    EXPECT_EQ(Rateado(1, 1), "33.33");
    EXPECT_EQ(Rateado(1, 2), "33.33");
    EXPECT_EQ(Rateado(1, 3), "33.34");
    EXPECT_EQ(Rateado(2, 1), "100.00");
    // The case sent 30, but the sole counterparty of an individual exploitation is stored with the
    // whole 100.
    EXPECT_EQ(Valor("SELECT PERCCONTRAPARTE FROM CONTRATOEXPLORACAODET WHERE SEQCONTRATOEXPLORACAO = 2")
                  .AsDecimal(),
              fw::Decimal(100));

    // Saving the row that took the rest again keeps its share.
    dm.Fechar();
    // The row is looked up again after reopening, because the loop below needs the numbers and
    // shares as stored.
    dm.Abrir();
    auto& ds = dm.CDS();
    // Leaves the cursor on the third partner of contract 1, the row that the next Gravar edits.
    for (ds.First(); !ds.Eof(); ds.Next())
        if (ds.FieldByName("SEQCONTRATOEXPLORACAO").AsInt64() == 1 && ds.FieldByName("SEQ").AsInt64() == 3)
            break;
    // Stops the test if the row was not found; otherwise the edit would not be made on the
    // intended row.
    ASSERT_FALSE(ds.Eof());
    // The last argument makes Gravar edit the current row instead of adding one. The row must not
    // count against itself: with its own values included, the percentages would reach 90 + 30 =
    // 120 and the shares already 100, leaving nothing for it.
    EXPECT_EQ(Gravar(dm, {{"PERCCONTRAPARTE", Pc("30")}}, true).second, kAceitoRural);
    EXPECT_EQ(Rateado(1, 3), "33.34");
}

TEST_F(RegistrosProdutorRuralTest, ExploracaoMedianteContrato) {
    // The working period lives in the session as day/month/year text. It decides both which start
    // dates are accepted and which rows are listed, so it is set before the module is opened.
    sessao.GetGlobais().Gravar("gDATALCTOCTB_MAIORIGUAL", "01/01/2026");
    sessao.GetGlobais().Gravar("gDATALCTOCTB_MENORIGUAL", "31/12/2026");
    fw::PtrDM dono;
    auto& dm = Abrir(dono, "TVornDMExploracaoMedianteContrato");
    // The default start is the first day of the period and there is no end, so a case names dates
    // only when they are what it tests. A null percentage leaves the field out.
    const auto contraparte = [](int tipo, const char* percentual, fw::Variant inicio = Dt(2026, 1, 1),
                                fw::Variant fim = {}) {
        Campos c{{"CODIGOIMOVEL", fw::Variant(10)},
                 {"TIPOCONTRAPARTE", fw::Variant(tipo)},
                 {"DATAINICIAL", std::move(inicio)},
                 {"DATAFINAL", std::move(fim)},
                 {"CPFCONTRAPARTE", fw::Variant("12345678901")},
                 {"NOMECONTRAPARTE", fw::Variant("Ana")}};
        if (percentual) c.emplace_back("PERCCONTRAPARTE", Pc(percentual));
        return c;
    };
    struct Caso {
        const char* nome;
        Campos campos;
        std::string campo;
        std::string texto;
    };
    // Type 1 is summed: after 60, another 50 is refused with 40 as the limit. Type 3 then takes 50
    // on the same property, so its sum is separate. Type 4 is not summed, as 70 passes twice, but
    // a single row may not exceed 100 and must have a percentage, which type 5 may lack. A start
    // one day before the period is refused; an end equal to the start passes, and one day earlier
    // does not.
    const std::vector<Caso> casos{
        {"condômino", contraparte(1, "60"), "", kAceitoRural},
        {"condôminos além de 100", contraparte(1, "50"), "PERCCONTRAPARTE",
         fmt::format(fmt::runtime(msg::VornSSomaPercContraparte), "40")},
        {"arrendante somado à parte", contraparte(3, "50"), "", kAceitoRural},
        {"parceiro sem soma", contraparte(4, "70"), "", kAceitoRural},
        {"segundo parceiro sem soma", contraparte(4, "70"), "", kAceitoRural},
        {"parceiro além de 100", contraparte(4, "101"), "PERCCONTRAPARTE",
         std::string(msg::VornSPercentualExcede100)},
        {"parceiro sem percentual", contraparte(4, nullptr), "PERCCONTRAPARTE",
         "O campo Percentual Participação Contraparte deve ser preenchido"},
        {"outros sem percentual", contraparte(5, nullptr), "", kAceitoRural},
        {"fora do período", contraparte(2, "10", Dt(2025, 12, 31)), "DATAINICIAL",
         std::string(msg::VornSDataInicialForaPeriodoF7)},
        {"data final igual à inicial", contraparte(2, "10", Dt(2026, 3, 1), Dt(2026, 3, 1)), "",
         kAceitoRural},
        {"data final antes", contraparte(2, "10", Dt(2026, 3, 2), Dt(2026, 3, 1)), "DATAFINAL",
         std::string(msg::VornSDataFinalMenorInicial)},
    };
    // Six of the cases are accepted, two of them of type 4. The refused rows of that type take no
    // number, so its highest SEQ stays at 2.
    for (const auto& c : casos) {
        const auto [campo, texto] = Gravar(dm, c.campos);
        EXPECT_EQ(campo, c.campo) << c.nome;
        EXPECT_EQ(texto, c.texto) << c.nome;
    }
    // Numbered within property and type.
    EXPECT_EQ(Valor("SELECT MAX(SEQ) FROM EXPLORACAOMEDIANTECONTRATO WHERE TIPOCONTRAPARTE = 4").AsInt64(),
              2);

    // Another period shows only the counterparties whose contract reaches it.
    Exec(
        "INSERT INTO EXPLORACAOMEDIANTECONTRATO (CODIGOIMOVEL, TIPOCONTRAPARTE, SEQ, DATAINICIAL, DATAFINAL, "
        "CPFCONTRAPARTE, NOMECONTRAPARTE) VALUES (11, 5, 1, '2024-01-01', '2024-12-31', '1', 'Antiga')");
    // June 2027 lies after the end of both closed contracts: the one that ended on 1 March 2026
    // and the 2024 one inserted above.
    sessao.GetGlobais().Gravar("gDATALCTOCTB_MAIORIGUAL", "01/06/2027");
    sessao.GetGlobais().Gravar("gDATALCTOCTB_MENORIGUAL", "30/06/2027");
    // Both bounds are changed before the refresh, so the list is filtered by the new period and
    // not by a mix of the two.
    dm.Refresh();
    // Of the six accepted rows, the one with an end date drops out, and so does the 2024 row of
    // property 11.
    EXPECT_EQ(dm.CDS().RecordCount(), 5); // the open ones
    // No period set: no counterparty.
    sessao.GetGlobais().Gravar("gDATALCTOCTB_MAIORIGUAL", "");
    sessao.GetGlobais().Gravar("gDATALCTOCTB_MENORIGUAL", "");
    dm.Refresh();
    // An empty period is not taken as unlimited: even the contracts without an end disappear.
    EXPECT_EQ(dm.CDS().RecordCount(), 0);
}

TEST_F(RegistrosProdutorRuralTest, OperacoesERateio) {
    fw::PtrDM dono;
    auto& operacao = Abrir(dono, "TVornDMOperacaoLCDPR");
    for (const char* nome : {"Venda de soja", "Compra de adubo"})
        EXPECT_EQ(Gravar(operacao, {{"NOMEOPERACAO", fw::Variant(nome)},
                                    {"TIPODOCUMENTO", fw::Variant(1)},
                                    {"TIPOLANCAMENTOLCDPR", fw::Variant(1)}})
                      .second,
                  kAceitoRural);
    EXPECT_EQ(Valor("SELECT MAX(CODIGOOPERACAOLCDPR) FROM OPERACAOLCDPR").AsInt64(), 2);
    // Leaves a gap at 1 with only operation 2 in the table. The next number must be 3: counting
    // the rows would give 2 again, and filling the gap would give 1.
    Exec("DELETE FROM OPERACAOLCDPR WHERE CODIGOOPERACAOLCDPR = 1");
    // TIPODOCUMENTO is missing here on purpose; an operation of type 4 is accepted without it.
    EXPECT_EQ(Gravar(operacao,
                     {{"NOMEOPERACAO", fw::Variant("Arrendamento")}, {"TIPOLANCAMENTOLCDPR", fw::Variant(4)}})
                  .second,
              kAceitoRural);
    EXPECT_EQ(Valor("SELECT MAX(CODIGOOPERACAOLCDPR) FROM OPERACAOLCDPR").AsInt64(), 3);

    // Two contracts in property 10 and one in property 11 let the apportionment be tried both
    // within a property and between properties.
    Contrato(1, 4, "50", "2026-01-01");
    Contrato(2, 3, "50", "2026-01-01");
    Exec("INSERT INTO CONTRATOEXPLORACAO (CODIGOIMOVEL, SEQCONTRATOEXPLORACAO, TIPOEXPLORACAO, "
         "PERCEXPLORACAO, "
         "DATAINICIAL) VALUES (11, 3, 1, 100, '2026-01-01')");
    fw::PtrDM donoRateio;
    auto& rateio = Abrir(donoRateio, "TVornDMOperacaoLCDPRRateio");
    // Uses operation 2, which is still there after the deletion above.
    const auto linha = [](int imovel, int contrato, const char* percentual) {
        return Campos{{"CODIGOOPERACAOLCDPR", fw::Variant(2)},
                      {"CODIGOIMOVEL", fw::Variant(imovel)},
                      {"SEQCONTRATOEXPLORACAO", fw::Variant(contrato)},
                      {"PERCENTUALRATEIO", Pc(percentual)}};
    };
    struct Caso {
        const char* nome;
        Campos campos;
        std::string campo;
        std::string texto;
    };
    // The second row has no other property to be held against, so 30 passes beside 60. Property 11
    // is then measured against the 90 of property 10: 50 is refused with 10 as the limit, and 10
    // passes.
    const std::vector<Caso> casos{
        {"primeiro imóvel", linha(10, 1, "60"), "", kAceitoRural},
        // Rows of the same property are held only against the other properties.
        {"mesmo imóvel, outro contrato", linha(10, 2, "30"), "", kAceitoRural},
        {"outro imóvel além do resto", linha(11, 3, "50"), "PERCENTUALRATEIO",
         fmt::format(fmt::runtime(msg::VornSSomaPercRateio), "10")},
        {"outro imóvel no resto", linha(11, 3, "10"), "", kAceitoRural},
    };
    for (const auto& c : casos) {
        const auto [campo, texto] = Gravar(rateio, c.campos);
        EXPECT_EQ(campo, c.campo) << c.nome;
        EXPECT_EQ(texto, c.texto) << c.nome;
    }
}

// Compares the message as the user reads it, not through its constant, so a change in the wording
// or in the place of the number shows up here.
TEST_F(RegistrosProdutorRuralTest, RateioDeSessentaECinquenta) {
    Exec("INSERT INTO OPERACAOLCDPR (CODIGOOPERACAOLCDPR, NOMEOPERACAO, TIPOLANCAMENTOLCDPR) VALUES (1, "
         "'Venda', 1)");
    Contrato(1, 4, "50", "2026-01-01");
    Exec("INSERT INTO CONTRATOEXPLORACAO (CODIGOIMOVEL, SEQCONTRATOEXPLORACAO, TIPOEXPLORACAO, "
         "PERCEXPLORACAO, "
         "DATAINICIAL) VALUES (11, 2, 1, 100, '2026-01-01')");
    fw::PtrDM dono;
    auto& rateio = Abrir(dono, "TVornDMOperacaoLCDPRRateio");
    const auto linha = [](int imovel, int contrato, const char* percentual) {
        return Campos{{"CODIGOOPERACAOLCDPR", fw::Variant(1)},
                      {"CODIGOIMOVEL", fw::Variant(imovel)},
                      {"SEQCONTRATOEXPLORACAO", fw::Variant(contrato)},
                      {"PERCENTUALRATEIO", Pc(percentual)}};
    };
    EXPECT_EQ(Gravar(rateio, linha(10, 1, "60")).second, kAceitoRural);
    // Property 10 already holds 60, so 100 - 60 = 40 is the most property 11 may take.
    const auto [campo, texto] = Gravar(rateio, linha(11, 2, "50"));
    EXPECT_EQ(campo, "PERCENTUALRATEIO");
    EXPECT_EQ(texto,
              "A soma dos valores de percentual não pode exceder a 100, neste caso o valor limite é 40");
    // Only the row of 60 was stored.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM OPERACAOLCDPRRATEIO").AsInt64(), 1);
}

// The company's account relations and those of the standard chart follow the same rules, so one
// table of cases runs through both modules.
TEST_F(RegistrosProdutorRuralTest, RelacoesDeContas) {
    Exec("INSERT INTO OPERACAOLCDPR (CODIGOOPERACAOLCDPR, NOMEOPERACAO, TIPOLANCAMENTOLCDPR) VALUES (1, "
         "'Venda', 1), "
         "(2, 'Compra', 2), (3, 'Frete', 2), (4, 'Juros', 2)");
    struct Caso {
        const char* nome;
        int operacao;
        fw::Variant debito;
        fw::Variant credito;
        const char* campo; // suffix of the refused field: "DEB", "CRED" or ""
        std::string texto;
    };
    // Account 1 is synthetic, 10 and 20 are analytical. One side alone is enough, but not none.
    // The debit is reported first: in the second case both accounts are synthetic and the refusal
    // falls on the debit, so the credit case needs a valid debit of 20. Operation 4 can be used
    // again because its first attempt was refused.
    const std::vector<Caso> casos{
        {"só crédito analítico", 1, {}, fw::Variant(10), "", kAceitoRural},
        {"débito sintético", 2, fw::Variant(1), fw::Variant(1), "DEB",
         std::string(msg::VornSRelacContaSintetica)},
        {"crédito sintético", 3, fw::Variant(20), fw::Variant(1), "CRED",
         std::string(msg::VornSRelacContaSintetica)},
        {"sem contas", 4, {}, {}, "DEB", std::string(msg::VornSRelacSemConta)},
        {"duas analíticas", 4, fw::Variant(20), fw::Variant(10), "", kAceitoRural},
    };
    // The tuple gives the module, its key column and its debit and credit columns, in that order;
    // only these names differ between the two runs.
    for (const auto& [classe, chave, deb, cred] :
         {std::tuple{"TVornDMRelacContaOperacaoLCDPR", "CODIGOEMPRESA", "CONTACTBDEB", "CONTACTBCRED"},
          std::tuple{"TVornDMRelacContaPadraoOperLCDPR", "CODIGOPADRAO", "CONTACTBPADRAODEB",
                     "CONTACTBPADRAOCRED"}}) {
        fw::PtrDM dono;
        auto& dm = Abrir(dono, classe);
        for (const auto& c : casos) {
            const auto [campo, texto] = Gravar(dm, {{chave, fw::Variant(1)},
                                                    {"CODIGOOPERACAOLCDPR", fw::Variant(c.operacao)},
                                                    {deb, c.debito},
                                                    {cred, c.credito}});
            // Turns the suffix of the case into the column name of the module under test. The text
            // is wrapped in std::string so that the contents are compared, not the pointers.
            const std::string esperado =
                std::string(c.campo) == "DEB" ? deb : (std::string(c.campo) == "CRED" ? cred : "");
            EXPECT_EQ(campo, esperado) << classe << " " << c.nome;
            EXPECT_EQ(texto, c.texto) << classe << " " << c.nome;
        }
    }
    // Each table keeps the two accepted relations, those of operations 1 and 4.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM RELACCONTAOPERACAOLCDPR").AsInt64(), 2);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM RELACCONTAPADRAOOPERLCDPR").AsInt64(), 2);
}

} // namespace
} // namespace vorn
