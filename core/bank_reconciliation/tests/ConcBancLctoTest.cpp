// The statement-lines register on every road that saves through it: origin 2 typed, 3 imported, an
// imported line read-only once stored, a reconciled line naming its entry, analytic accounts, the
// 9999-line ceiling, the posting window read once per company and the delete held to it.

#include "core/bank_reconciliation/MensagensConciliacao.h"
#include "core/bank_reconciliation/tests/BaseConciliacaoTeste.h"
#include "framework/accounting/MensagensConfiguracaoCtb.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"

#include <fmt/format.h>

namespace vorn {
namespace {

class ConcBancLctoTest : public teste::BaseConciliacaoTeste {
protected:
    Campos Linha(int conta, const char* data = "2026-03-10", const char* valor = "150.00") {
        return {{"CODIGOEMPRESA", fw::Variant(1)},
                {"CODIGOESTAB", fw::Variant(1)},
                {"CONTACTB", fw::Variant(conta)},
                {"DATALCTOBANC", fw::Variant(fw::Data::Parse(data))},
                {"NATURLCTO", fw::Variant(1)},
                {"VALORLCTO", fw::Variant(fw::Decimal::Parse(valor))},
                {"DESCRBANCO", fw::Variant("TARIFA PACOTE")}};
    }
    std::vector<std::string> Linhas() {
        const auto rs =
            con.ExecuteQuery("SELECT CONTACTB, SEQLCTOBANC, ORIGEMDADO, CONCILLCTOCTB FROM CONCBANCLCTO "
                             "ORDER BY CONTACTB, SEQLCTOBANC");
        std::vector<std::string> v;
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            v.push_back(fmt::format("{}|{}|{}|{}", rs->Valor(i, 0).AsString(), rs->Valor(i, 1).AsString(),
                                    rs->Valor(i, 2).AsString(), rs->Valor(i, 3).AsString()));
        return v;
    }
};

TEST_F(ConcBancLctoTest, OrigemNumeracaoERegrasDaLinha) {
    fw::PtrDM dono;
    auto& dm = Abrir(dono, "TVornDMConcBancLcto");
    struct Caso {
        const char* nome;
        Campos extra;
        int conta;
        std::string campo;
        std::string texto;
    };
    const std::vector<Caso> casos{
        {"digitada", {}, 10, "", teste::kAceito},
        {"segunda do dia", {}, 10, "", teste::kAceito},
        {"conta sintética", {}, 1, "CONTACTB", std::string(msg::VornSTipoContaInvalidaConcBanc)},
        {"conciliada sem lançamento",
         {{"CONCILLCTOCTB", fw::Variant("1")}},
         11,
         "SEQLCTOBANC",
         std::string(msg::VornSChaveLctoCtbInvalidaLctoBanc)},
        {"conciliada com lançamento",
         {{"CONCILLCTOCTB", fw::Variant("1")}, {"CHAVELCTOCTB", fw::Variant(77)}},
         11,
         "",
         teste::kAceito},
        {"valor negativo",
         {{"VALORLCTO", fw::Variant(fw::Decimal::Parse("-1.00"))}},
         11,
         "VALORLCTO",
         std::string(msg::VornSValorLctoBancPositivo)},
        {"sequência acima do teto",
         {{"SEQLCTOBANC", fw::Variant(10000)}},
         11,
         "SEQLCTOBANC",
         std::string(msg::VornSSeqLctoBancLimite)},
        {"filial de outra empresa",
         {{"CODIGOESTAB", fw::Variant(2)}},
         11,
         "CODIGOESTAB",
         "Filial não cadastrada: 2 da empresa 1"},
    };
    for (const auto& c : casos) {
        auto campos = Linha(c.conta);
        campos.insert(campos.end(), c.extra.begin(), c.extra.end());
        const auto [campo, texto] = Gravar(dm, campos);
        EXPECT_EQ(campo, c.campo) << c.nome;
        EXPECT_EQ(texto, c.texto) << c.nome;
    }
    EXPECT_EQ(Linhas(), (std::vector<std::string>{"10|1|2|0", "10|2|2|0", "11|1|2|1"}));
}

// A line that came in through the import is read-only here once stored; the import states origin 3 even
// when the row says otherwise.
TEST_F(ConcBancLctoTest, LinhaImportadaSoPelaImportacao) {
    fw::PtrDM dono;
    auto& dm = Abrir(dono, "TVornDMConcBancLcto");
    dm.SetImportacao(true);
    auto campos = Linha(10);
    campos.emplace_back("ORIGEMDADO", fw::Variant(2));
    EXPECT_EQ(Gravar(dm, campos).second, teste::kAceito);
    dm.SetImportacao(false);
    EXPECT_EQ(Linhas(), (std::vector<std::string>{"10|1|3|0"}));

    dm.Refresh();
    dm.CDS().First();
    const auto [campo, texto] = Gravar(dm, {{"DESCRBANCO", fw::Variant("OUTRA")}}, true);
    EXPECT_EQ(campo, "SEQLCTOBANC");
    EXPECT_EQ(texto, msg::VornSNaoPermitidoAlterarLctoBancImport);
    // A typed line is edited.
    EXPECT_EQ(Gravar(dm, Linha(11)).second, teste::kAceito);
    dm.Refresh();
    dm.CDS().Last();
    EXPECT_EQ(Gravar(dm, {{"DESCRBANCO", fw::Variant("OUTRA")}}, true).second, teste::kAceito);
}

// Every line of an import names the same account and establishment: read once in the writing
// transaction, and read again once a statement there changed rows.
TEST_F(ConcBancLctoTest, ContaEFilialLidasUmaVezNaTransacao) {
    fw::PtrDM dono;
    auto& dm = Abrir(dono, "TVornDMConcBancLcto");
    using Recusa = std::pair<std::string, std::string>;
    fw::Transacao t(con);
    EXPECT_EQ(Gravar(dm, Linha(10)).second, teste::kAceito);
    EXPECT_EQ(Gravar(dm, Linha(10)).second, teste::kAceito);
    Exec("UPDATE PLANOESPEC SET TIPOCONTA = 1 WHERE CODIGOEMPRESA = 1 AND CONTACTB = 10");
    EXPECT_EQ(Gravar(dm, Linha(10, "2026-03-12")),
              (Recusa{"CONTACTB", std::string(msg::VornSTipoContaInvalidaConcBanc)}));
    EXPECT_EQ(Gravar(dm, Linha(11)).second, teste::kAceito);
    Exec("DELETE FROM ESTAB WHERE CODIGOEMPRESA = 1 AND CODIGOESTAB = 1");
    EXPECT_EQ(Gravar(dm, Linha(11, "2026-03-11")),
              (Recusa{"CODIGOESTAB", "Filial não cadastrada: 1 da empresa 1"}));
    t.Confirmar();
    EXPECT_EQ(Linhas(), (std::vector<std::string>{"10|1|2|0", "10|2|2|0", "11|1|2|0"}));
}

// Lines posted one after another in a writing transaction, none saved yet (a bulk writer's chunk): each
// line's establishment and account are answered for its own values, not the line before's.
TEST_F(ConcBancLctoTest, LinhasDoMesmoLoteConferemCadaValor) {
    fw::PtrDM dono;
    auto& dm = Abrir(dono, "TVornDMConcBancLcto");
    auto& cds = dm.CDS();
    using Recusa = std::pair<std::string, std::string>;
    const auto postar = [&](Campos campos) -> Recusa {
        try {
            cds.Append();
            for (const auto& [nome, valor] : campos)
                fw::GravarAutomatico(cds.FieldByName(nome), valor);
            cds.Post();
        } catch (const fw::EnField& e) {
            cds.Cancel();
            return {e.Campo(), e.what()};
        }
        return {"", teste::kAceito};
    };
    const auto comFilial = [&](int conta, int filial) {
        auto campos = Linha(conta);
        campos.emplace_back("CODIGOESTAB", fw::Variant(filial));
        return campos;
    };
    fw::Transacao t(con);
    EXPECT_EQ(postar(Linha(10)).second, teste::kAceito);
    EXPECT_EQ(postar(comFilial(10, 2)), (Recusa{"CODIGOESTAB", "Filial não cadastrada: 2 da empresa 1"}));
    EXPECT_EQ(postar(Linha(10)).second, teste::kAceito);
    EXPECT_EQ(postar(Linha(1)), (Recusa{"CONTACTB", std::string(msg::VornSTipoContaInvalidaConcBanc)}));
    EXPECT_EQ(postar(Linha(11)).second, teste::kAceito);
    dm.Salvar();
    t.Confirmar();
    EXPECT_EQ(Linhas(), (std::vector<std::string>{"10|1|2|0", "10|2|2|0", "11|1|2|0"}));
}

// A user held to the posting window: the window is read once per company in a row, read again after
// another company, and the delete keeps to it.
TEST_F(ConcBancLctoTest, JanelaDoUsuarioLidaUmaVezPorEmpresa) {
    sessao.GetUsuario().administrador = false;
    sessao.GetUsuario().codigo = 7;
    sessao.Direitos().SetControlaDireitos(true);
    Selecionar(1);
    fw::PtrDM dono;
    auto& dm = Abrir(dono, "TVornDMConcBancLcto");
    EXPECT_EQ(Gravar(dm, Linha(10)).second, teste::kAceito);
    // Not read again for the same company.
    Exec("UPDATE CFGEMPRESACTB SET DATAINICIALLCTOUSU = NULL WHERE CODIGOEMPRESA = 1");
    EXPECT_EQ(Gravar(dm, Linha(11)).second, teste::kAceito);
    // Another company is read: company 3 has no window, company 5 has one.
    const auto daEmpresa = [&](int empresa, int conta) {
        auto linha = Linha(conta);
        linha[0].second = fw::Variant(empresa);
        return linha;
    };
    EXPECT_EQ(Gravar(dm, daEmpresa(3, 10)).second, fw::msg::VornSPeriodoLancUsuNaoEspecificado);
    EXPECT_EQ(Gravar(dm, daEmpresa(5, 10)).second, teste::kAceito);
    // Back to company 1 after company 5: read again, now without a window.
    EXPECT_EQ(Gravar(dm, Linha(20)).second, fw::msg::VornSPeriodoLancUsuNaoEspecificado);
    // The right frees the user.
    sessao.Direitos().Conceder("DireitoLctoCtb");
    EXPECT_EQ(Gravar(dm, Linha(20)).second, teste::kAceito);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONCBANCLCTO"), 4);
}

TEST_F(ConcBancLctoTest, ExclusaoForaDaJanelaRecusada) {
    Exec(
        "INSERT INTO CONCBANCLCTO (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, SEQLCTOBANC, "
        "NATURLCTO, "
        "VALORLCTO, CONCILLCTOCTB, ORIGEMDADO) VALUES (1, 1, 10, '2025-12-31', 1, 1, 10, '0', 2), (1, 1, 10, "
        "'2026-01-02', 1, 1, 10, '0', 2)");
    sessao.GetUsuario().administrador = false;
    sessao.GetUsuario().codigo = 7;
    sessao.Direitos().SetControlaDireitos(true);
    fw::PtrDM dono;
    auto& dm = Abrir(dono, "TVornDMConcBancLcto");
    dm.CDS().First();
    ASSERT_EQ(dm.CDS().FieldByName("DATALCTOBANC").AsData(), fw::Data(2025, 12, 31));
    dialogos->Responder("TVornDMConcBancLcto.ConfirmarExclusao", 0);
    EXPECT_THROW(dm.CDS().Delete(), fw::ENError);
    dm.CDS().Next();
    dialogos->Responder("TVornDMConcBancLcto.ConfirmarExclusao", 0);
    dm.CDS().Delete();
    dm.Salvar();
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONCBANCLCTO"), 1);
}

// The bank's transaction categories are the FEBRABAN list, shown in three digits. A statement line keeps
// any code the bank wrote; a reconciliation rule takes only a listed one.
TEST_F(ConcBancLctoTest, CategoriasDoLeiauteFebraban) {
    EXPECT_EQ(con.ExecuteQuery("SELECT COUNT(*) FROM CATLANCONTABIL")->Valor(0, 0).AsInt(), 40);
    EXPECT_EQ(con.ExecuteQuery("SELECT DESCRCATLAN FROM CATLANCONTABIL WHERE CODIGOCATLAN = 202")
                  ->Valor(0, 0)
                  .AsString(),
              "Líquido de Cobrança");
    fw::PtrDM dono;
    auto& dm = Abrir(dono, "TVornDMConcBancLcto");
    for (const auto& [categoria, exibida] :
         std::vector<std::pair<int, std::string>>{{208, "208"}, {299, "299"}, {5, "005"}}) {
        auto campos = Linha(10);
        campos.emplace_back("CODIGOCATLAN", fw::Variant(categoria));
        EXPECT_EQ(Gravar(dm, campos).second, teste::kAceito) << categoria;
        EXPECT_EQ(dm.CDS().FieldByName("CODIGOCATLAN").DisplayText(), exibida);
    }
    EXPECT_EQ(Linhas().size(), 3u);

    fw::PtrDM donoRelacao;
    auto& relacao = Abrir(donoRelacao, "TVornDMRELACAOEXTRATOLCTO");
    const auto regra = [](const char* descricao, int categoria) {
        return Campos{
            {"CODIGOEMPRESA", fw::Variant(1)},           {"CONTACTB", fw::Variant(10)},
            {"CODIGOHISTCTB", fw::Variant(1)},           {"DESCRICAOBANCARIA", fw::Variant(descricao)},
            {"CONTACTBCPART", fw::Variant(20)},          {"AVALIARDESCR", fw::Variant(1)},
            {"CATEGORIALCTOCTB", fw::Variant(categoria)}};
    };
    EXPECT_EQ(Gravar(relacao, regra("TARIFA", 105)).second, teste::kAceito);
    EXPECT_EQ(Gravar(relacao, regra("OUTRA", 299)),
              (std::pair<std::string, std::string>{"CATEGORIALCTOCTB",
                                                   "Categoria do Lançamento não cadastrado(a): 299"}));
}

} // namespace
} // namespace vorn
