// The accounting audit's frame: which codes run, the referential plan they need, and the findings of a
// check as heading and detail rows in order. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/audit_sped/VornDPAuditoriaContabil_U.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vorn {
namespace {

class ChecagemTesteAuditoria : public IChecagemAuditoria {
public:
    explicit ChecagemTesteAuditoria(std::string titulo) : titulo_(std::move(titulo)) {}
    std::string Titulo() const override { return titulo_; }
    std::vector<AchadoAuditoria> Executar(const ContextoAuditoria& c) override {
        if (c.codigoUsuario != -1) return {};
        return {{.movimento = "B", .chaveLcto = 9, .descricao = "segundo"},
                {.movimento = "A", .descricao = "primeiro"}};
    }

private:
    std::string titulo_;
};

class AuditoriaContabilTest : public ::testing::Test {
protected:
    void SetUp() override {
        sessao.GetConexao().ExecuteDirect(
            "INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa')");
        sessao.Selecao().SetParam("CodigoEmpresa", fw::Variant(1));
    }
    fw::TnDMPowerParam& Auditoria(const char* codigos) {
        dm_ = fw::CriarDMNovo("TVornDPAuditoriaContabil");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm_);
        p.AplicarTextos({{"pCodigoEmpresa", "1"}, {"pAuditoria", codigos}});
        return p;
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::PtrDM dm_;
};

TEST_F(AuditoriaContabilTest, CodesThatRun) {
    EXPECT_EQ(TVornDPAuditoriaContabil::CodigosAuditoria("0"), std::vector<int>{});
    EXPECT_EQ(TVornDPAuditoriaContabil::CodigosAuditoria("3; 31;x;1;3;30;-2"), (std::vector<int>{3, 1, 30}));
    // No check is registered yet: any code finds nothing.
    auto& p = Auditoria("1;2;30");
    p.Executar();
    EXPECT_TRUE(p.Resultado("cdsAuditoria").IsEmpty());
    // The referential checks need a plan.
    auto& r = Auditoria("11");
    try {
        r.Executar();
        ADD_FAILURE() << "ran without a plan";
    } catch (const fw::EnParam& e) {
        EXPECT_EQ(e.Item(), "pCodigoPlanoRefer");
        EXPECT_EQ(std::string(e.what()),
                  "A auditoria 11 está marcada, favor relacionar um Plano Referencial.");
    }
    r.AplicarTextos({{"pCodigoPlanoRefer", "4"}});
    r.Executar();
    EXPECT_THROW(FabricaChecagemAuditoria::Registrar(31, [] { return nullptr; }), fw::ENError);
}

TEST_F(AuditoriaContabilTest, FindingsUnderTheirHeading) {
    FabricaChecagemAuditoria::Registrar(5, [] { return std::make_unique<ChecagemTesteAuditoria>("Cinco"); });
    FabricaChecagemAuditoria::Registrar(2, [] { return std::make_unique<ChecagemTesteAuditoria>("Dois"); });
    struct Remover {
        ~Remover() {
            FabricaChecagemAuditoria::Remover(5);
            FabricaChecagemAuditoria::Remover(2);
        }
    } remover;
    auto& p = Auditoria("5;2");
    p.Executar();
    auto& ds = p.Resultado("cdsAuditoria");
    std::vector<std::string> linhas;
    for (ds.First(); !ds.Eof(); ds.Next())
        linhas.push_back(
            ds.FieldByName("Indice").AsString() + "|" + ds.FieldByName("Titulo").AsString() + "|" +
            (ds.FieldByName("Movimento").IsNull() ? "" : ds.FieldByName("Movimento").AsString()) + "|" +
            ds.FieldByName("Descricao").AsString() + "|" +
            (ds.FieldByName("ChaveLcto").IsNull() ? "" : ds.FieldByName("ChaveLcto").AsString()));
    EXPECT_EQ(linhas, (std::vector<std::string>{"2|1||Dois|", "2|2|A|primeiro|", "2|2|B|segundo|9",
                                                "5|1||Cinco|", "5|2|A|primeiro|", "5|2|B|segundo|9"}));
    // A user given reaches the checks.
    p.AplicarTextos({{"pCodigoUsuario", "7"}});
    p.Executar();
    EXPECT_TRUE(ds.IsEmpty());
}

} // namespace
} // namespace vorn
