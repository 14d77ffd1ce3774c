// Copy of the bank-description rules between companies: accounts matched by code and description, a
// description differing in accents, case or blanks counting as existing, "Substituir" touching only the
// matched rule, counterparts that do not fit left empty, every problem told under its company.

#include "core/bank_reconciliation/VornDPDuplCfgConcBancDefCompl_U.h"
#include "core/bank_reconciliation/tests/BaseConciliacaoTeste.h"
#include "framework/dm/TnDMPowerParam.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

namespace vorn {
namespace {

class DuplCfgConcBancDefComplTest : public teste::BaseConciliacaoTeste {
protected:
    void Regra(int empresa, int conta, int historico, const char* descricao, const char* complemento,
               std::optional<int> deb, std::optional<int> cred) {
        Exec(
            "INSERT INTO CONCBANCDEFCOMPL (CODIGOEMPRESA, CONTACTB, CODIGOHISTCTB, DESCRBANCO, AVALIARDESCR, "
            "CFGCOMPLHISTCTB, CONTACTBCPARTDEB, CONTACTBCPARTCRED) VALUES (:e, :c, :h, :d, 1, :cfg, :deb, "
            ":cred)",
            {empresa, conta, historico, std::string(descricao), std::string(complemento),
             deb ? fw::Variant(*deb) : fw::Variant(), cred ? fw::Variant(*cred) : fw::Variant()});
    }
    std::vector<std::string> Regras(int empresa) {
        const auto rs = con.ExecuteQuery(
            "SELECT CONTACTB, CODIGOHISTCTB, DESCRBANCO, CFGCOMPLHISTCTB, CONTACTBCPARTDEB, "
            "CONTACTBCPARTCRED FROM "
            "CONCBANCDEFCOMPL WHERE CODIGOEMPRESA = :e ORDER BY CONTACTB, CODIGOHISTCTB, DESCRBANCO",
            {empresa});
        std::vector<std::string> v;
        for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
            std::string l;
            for (std::size_t c = 0; c < 6; ++c)
                l += (c ? "|" : "") +
                     (rs->Valor(i, c).IsNull() ? std::string("-") : rs->Valor(i, c).AsString());
            v.push_back(l);
        }
        std::sort(v.begin(), v.end());
        return v;
    }
    std::string Executar(const char* destinos, const char* existente) {
        auto dono = fw::CriarDMNovo("TVornDPDuplCfgConcBancDefCompl");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dono);
        p.Param("pEmpresaOrigem").SetValue("1");
        p.Param("pEmpresaDestino").SetValue(destinos);
        p.Param("pDadoExistente").SetValue(existente);
        p.Executar();
        return p.ControleMensagem().ParaTexto();
    }
};

TEST(DescricaoBancariaNormalizada, AcentosCaixaEEspacos) {
    EXPECT_EQ(DescricaoBancariaNormalizada("  Tarifa Pacote Serviços "), "tarifa pacote servicos");
    EXPECT_EQ(DescricaoBancariaNormalizada("TARIFA PACOTE SERVIÇOS"),
              DescricaoBancariaNormalizada("tarifa pacote servicos"));
}

TEST_F(DuplCfgConcBancDefComplTest, SubstituirSoARegraCorrespondente) {
    Regra(1, 10, 1, "Tarifa Serviços", "[NUMDOC]", 20, 21);
    Regra(1, 10, 2, "Juros", "", 21, std::nullopt);
    Regra(1, 30, 1, "Aplicação", "", 20, std::nullopt);
    // Company 3: the same rule under other accents and case, and another description of the account.
    Regra(3, 10, 1, " TARIFA SERVICOS", "velho", 11, std::nullopt);
    Regra(3, 10, 1, "DOC", "outra", 11, std::nullopt);
    const auto texto = Executar("3", "2");
    EXPECT_EQ(Regras(3),
              (std::vector<std::string>{"10|1| TARIFA SERVICOS|[NUMDOC]|20|21", "10|1|DOC|outra|11|-",
                                        "10|2|Juros||21|-", "30|1|Aplicação||20|-"}));
    EXPECT_NE(texto.find("Duplicação para Empresa 3 - Gama"), std::string::npos) << texto;
    EXPECT_NE(texto.find("Operação concluída!"), std::string::npos) << texto;
}

TEST_F(DuplCfgConcBancDefComplTest, IgnorarContasQueNaoCorrespondemEListaVazia) {
    Regra(1, 10, 1, "Tarifa", "novo", std::nullopt, 20);
    // Company 5 names account 21 otherwise: the counterpart is left empty and told once.
    Regra(1, 20, 1, "Juros", "", 21, std::nullopt);
    Regra(1, 20, 2, "Juros Mora", "", 21, std::nullopt);
    Regra(3, 10, 1, "TARIFA", "velho", std::nullopt, std::nullopt);
    const auto texto = Executar("", "1");
    // Every company, the origin too: there every rule exists and is left as it is.
    EXPECT_EQ(Regras(1).size(), 3U);
    EXPECT_EQ(Regras(3), (std::vector<std::string>{"10|1|TARIFA|velho|-|-", "20|1|Juros||21|-",
                                                   "20|2|Juros Mora||21|-"}));
    EXPECT_EQ(Regras(5),
              (std::vector<std::string>{"10|1|Tarifa|novo|-|20", "20|1|Juros||-|-", "20|2|Juros Mora||-|-"}));
    const auto aviso =
        "Conta para contrapartida de DEB 21 - 2.02   Juros da Empresa Origem não correspondente";
    const auto primeiro = texto.find(aviso);
    EXPECT_NE(primeiro, std::string::npos) << texto;
    EXPECT_EQ(texto.find(aviso, primeiro + 1), std::string::npos) << texto;
}

TEST_F(DuplCfgConcBancDefComplTest, ContaInexistenteNoDestinoEOrigemSemRegras) {
    Exec("DELETE FROM PLANOESPEC WHERE CODIGOEMPRESA = 3 AND CONTACTB = 30");
    Regra(1, 30, 1, "Aplicação", "", std::nullopt, std::nullopt);
    Regra(1, 30, 2, "Resgate", "", std::nullopt, std::nullopt);
    const auto texto = Executar("3", "2");
    EXPECT_TRUE(Regras(3).empty());
    const auto aviso = "Conta 30 - 3.01   Aplicações da Empresa Origem não existe no Plano Específico";
    const auto primeiro = texto.find(aviso);
    EXPECT_NE(primeiro, std::string::npos) << texto;
    EXPECT_EQ(texto.find(aviso, primeiro + 1), std::string::npos) << texto;

    Exec("DELETE FROM CONCBANCDEFCOMPL");
    EXPECT_NE(Executar("3", "2").find("Não foram encontradas Descrições Bancárias para Empresa Origem!"),
              std::string::npos);
}

} // namespace
} // namespace vorn
