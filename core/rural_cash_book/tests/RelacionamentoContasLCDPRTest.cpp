// The accounts' resource origins: the listing, the row checks, the save as one change of the company's
// relations, the immediate deletion and the close question.

#include "core/rural_cash_book/VornDPRelacionamentoContasLCDPR_U.h"
#include "core/rural_cash_book/tests/BaseProdutorRuralTeste.h"
#include "framework/db/RotinasSQL.h"

#include <fmt/format.h>

namespace vorn {
namespace {

class RelacionamentoContasLCDPRTest : public teste::BaseProdutorRuralTeste {
protected:
    RelacionamentoContasLCDPRTest() {
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        Exec("INSERT INTO RELACCONTALCDPR (CODIGOEMPRESA, CONTACTB, ORIGEMRECURSO) VALUES (1, 10, 1)");
    }
    TVornDPRelacionamentoContasLCDPR& Abrir(const char* listar = "0") {
        dono = fw::CriarDMNovo("TVornDPRelacionamentoContasLCDPR");
        auto& p = dynamic_cast<TVornDPRelacionamentoContasLCDPR&>(*dono);
        p.AplicarTextos({{"pCodigoEmpresa", "1"}, {"pListarContasContabeis", listar}});
        p.Executar();
        return p;
    }
    static bool Posicionar(TVornDPRelacionamentoContasLCDPR& p, std::int64_t conta) {
        auto& g = p.Grade();
        for (g.First(); !g.Eof(); g.Next())
            if (g.FieldByName("CONTACTB").AsInt64() == conta) return true;
        return false;
    }
    // Types the origin and bank account of an account's row: the refused field and text, or kAceitoRural.
    static std::pair<std::string, std::string> Editar(TVornDPRelacionamentoContasLCDPR& p, std::int64_t conta,
                                                      fw::Variant origem, fw::Variant banco = {}) {
        if (!Posicionar(p, conta)) return {"", "sem conta"};
        auto& g = p.Grade();
        try {
            g.Edit();
            g.FieldByName("ORIGEMRECURSO").SetValue(origem);
            g.FieldByName("CODIGOCONTABANCARIA").SetValue(banco);
            g.Post();
        } catch (const fw::EnField& e) {
            return {e.Campo(), e.what()};
        }
        return {"", teste::kAceitoRural};
    }
    std::vector<std::string> Gravadas() {
        std::vector<std::string> r;
        const auto rs = fw::ExecutarSQL(con, "SELECT CONTACTB, ORIGEMRECURSO, CODIGOCONTABANCARIA FROM "
                                             "RELACCONTALCDPR ORDER BY CONTACTB");
        for (const auto& l : rs->Linhas())
            r.push_back(fmt::format("{} {} {}", l[0].AsInt64(), l[1].AsInt64(),
                                    l[2].IsNull() ? "-" : std::to_string(l[2].AsInt64())));
        return r;
    }

    fw::DialogosRoteirizados* dialogos = nullptr;
    fw::PtrDM dono;
};

TEST_F(RelacionamentoContasLCDPRTest, TodasOuApenasRelacionadas) {
    EXPECT_EQ(Abrir("0").Grade().RecordCount(), 3);
    auto& p = Abrir("1");
    ASSERT_EQ(p.Grade().RecordCount(), 1);
    EXPECT_EQ(p.Grade().FieldByName("CONTACTB").AsInt64(), 10);
    EXPECT_EQ(p.Grade().FieldByName("ORIGEMRECURSO").AsInt64(), 1);
    EXPECT_FALSE(p.pTeveAlteracao());
}

TEST_F(RelacionamentoContasLCDPRTest, ConferenciaDaLinha) {
    auto& p = Abrir();
    struct Caso {
        const char* nome;
        std::int64_t conta;
        fw::Variant origem;
        fw::Variant banco;
        std::string campo;
        std::string texto;
    };
    const std::vector<Caso> casos{
        {"sintética com origem",
         1,
         fw::Variant(1),
         {},
         "ORIGEMRECURSO",
         "Não é permitido relacionar conta contábil sintética a origem do recurso ou conta bancária."},
        {"sem origem", 20, {}, {}, "ORIGEMRECURSO", "Origem do recurso não foi informada."},
        {"trânsito com banco", 20, fw::Variant(999), fw::Variant(100), "CODIGOCONTABANCARIA",
         "Não é possível relacionar uma Conta Bancária a origem de recurso Numerários em Trânsito."},
        {"espécie com banco", 20, fw::Variant(1), fw::Variant(100), "CODIGOCONTABANCARIA",
         "Não é possível relacionar uma Conta Bancária a origem de recurso Espécie."},
        {"banco sem conta",
         20,
         fw::Variant(0),
         {},
         "CODIGOCONTABANCARIA",
         "Conta bancária não foi informada."},
        {"banco com conta 0", 20, fw::Variant(0), fw::Variant(0), "CODIGOCONTABANCARIA",
         "Conta bancária não foi informada."},
        {"banco com conta inexistente", 20, fw::Variant(0), fw::Variant(555), "CODIGOCONTABANCARIA",
         "Conta bancária não cadastrada."},
        {"banco com conta", 20, fw::Variant(0), fw::Variant(100), "", teste::kAceitoRural},
    };
    for (const auto& c : casos) {
        const auto [campo, texto] = Editar(p, c.conta, c.origem, c.banco);
        EXPECT_EQ(campo, c.campo) << c.nome;
        EXPECT_EQ(texto, c.texto) << c.nome;
        if (p.Grade().EmEdicao()) p.Grade().Cancel();
    }
    // The synthetic account's values were cleared before the refusal.
    ASSERT_TRUE(Posicionar(p, 1));
    EXPECT_TRUE(p.Grade().FieldByName("ORIGEMRECURSO").IsNull());
    ASSERT_TRUE(Posicionar(p, 20));
    EXPECT_EQ(p.Grade().FieldByName("TEMALTERACAO").AsInt64(), 1);
    EXPECT_TRUE(p.pTeveAlteracao());
    EXPECT_EQ(Gravadas(), std::vector<std::string>{"10 1 -"});
}

TEST_F(RelacionamentoContasLCDPRTest, GravacaoComoUmaAlteracao) {
    auto& p = Abrir();
    EXPECT_EQ(Editar(p, 10, fw::Variant(0), fw::Variant(100)).second, teste::kAceitoRural);
    EXPECT_EQ(Editar(p, 20, fw::Variant(999)).second, teste::kAceitoRural);
    p.GravarRelacionamentos();
    EXPECT_EQ(Gravadas(), (std::vector<std::string>{"10 0 100", "20 999 -"}));
    EXPECT_FALSE(p.pTeveAlteracao());
    ASSERT_TRUE(Posicionar(p, 10));
    EXPECT_EQ(p.Grade().FieldByName("TEMALTERACAO").AsInt64(), 0); // reloaded

    // Saving again with one origin removed deletes that relation only; nothing is duplicated.
    ASSERT_TRUE(Posicionar(p, 20));
    auto& g = p.Grade();
    g.Edit();
    g.FieldByName("ORIGEMRECURSO").SetValue(fw::Variant());
    EXPECT_THROW(g.Post(), fw::EnField); // a row without origin is not typed in ...
    g.Cancel();
    p.ExcluirRelacionamento(); // ... it is deleted
    EXPECT_EQ(Gravadas(), std::vector<std::string>{"10 0 100"});
    EXPECT_EQ(Editar(p, 10, fw::Variant(1)).second, teste::kAceitoRural);
    p.GravarRelacionamentos();
    EXPECT_EQ(Gravadas(), std::vector<std::string>{"10 1 -"});
    EXPECT_EQ(p.Grade().RecordCount(), 3);
}

TEST_F(RelacionamentoContasLCDPRTest, ExcluirEFechar) {
    auto& p = Abrir();
    ASSERT_TRUE(Posicionar(p, 10));
    p.ExcluirRelacionamento();
    // Removed from the database at once; the grid row has no origin left.
    EXPECT_TRUE(Gravadas().empty());
    EXPECT_TRUE(p.Grade().FieldByName("ORIGEMRECURSO").IsNull());
    EXPECT_TRUE(p.pTeveAlteracao());

    EXPECT_EQ(Editar(p, 20, fw::Variant(1)).second, teste::kAceitoRural);
    dialogos->Responder("RelacionamentoContasLCDPRFechar", 2); // "Cancelar"
    EXPECT_FALSE(p.PodeFechar());
    ASSERT_TRUE(Posicionar(p, 20));
    EXPECT_EQ(p.Grade().FieldByName("ORIGEMRECURSO").AsInt64(), 1);
    dialogos->Responder("RelacionamentoContasLCDPRFechar", 1); // "Não"
    EXPECT_TRUE(p.PodeFechar());
    EXPECT_TRUE(Gravadas().empty());
    dialogos->Responder("RelacionamentoContasLCDPRFechar", 0); // "Sim"
    EXPECT_TRUE(p.PodeFechar());
    EXPECT_EQ(Gravadas(), std::vector<std::string>{"20 1 -"});
}

} // namespace
} // namespace vorn
