// "Configuração de Token": one token, stored ciphered with the installation's key, never in clear.

#include "core/bank_reconciliation/tests/BaseConciliacaoTeste.h"
#include "framework/base/Arquivos.h"
#include "framework/base/Cifra.h"
#include "tests/support/PastaTemporaria.h"

#include <fstream>

namespace vorn {
namespace {

class ConfiguracaoVanTest : public teste::BaseConciliacaoTeste {
protected:
    ConfiguracaoVanTest() : anterior(fw::PegarPastaDados()) { fw::DefinirPastaDados(pasta.Caminho()); }
    ~ConfiguracaoVanTest() override { fw::DefinirPastaDados(anterior); }
    void Chave(const char* chave) {
        std::ofstream(pasta.Caminho() / "segredos.ini")
            << "[ArquivosBancarios]\nChaveToken=" << chave << "\n";
    }
    std::string Gravado() {
        return con.ExecuteQuery("SELECT TOKEN FROM CONFIGURACAOVAN")->Valor(0, 0).AsString();
    }

    fw::teste::PastaTemporaria pasta;
    std::filesystem::path anterior;
};

TEST_F(ConfiguracaoVanTest, TokenCifradoEUnico) {
    fw::PtrDM dono;
    auto& dm = Abrir(dono, "TVornDMCONFIGURACAOVAN");
    // Without the installation's key nothing is stored.
    EXPECT_EQ(Gravar(dm, {{"TOKEN", fw::Variant("abc-123")}}).first, "TOKEN");
    Chave("chave-um");
    EXPECT_EQ(Gravar(dm, {{"TOKEN", fw::Variant(std::string(46, 'x'))}}),
              (std::pair<std::string, std::string>{"TOKEN", "O token pode ter no máximo 45 caracteres."}));
    EXPECT_EQ(Gravar(dm, {{"TOKEN", fw::Variant("abc-123")}}).second, teste::kAceito);
    const auto cifra = Gravado();
    EXPECT_EQ(cifra.find("abc-123"), std::string::npos);
    EXPECT_EQ(fw::Decifrar(cifra, fw::ChaveDeTexto("chave-um")), "abc-123");
    // Saved again unchanged, the cipher stays; a new token typed over it is ciphered in turn.
    dm.CDS().First();
    EXPECT_EQ(Gravar(dm, {{"TOKEN", fw::Variant(cifra)}}, true).second, teste::kAceito);
    EXPECT_EQ(Gravado(), cifra);
    EXPECT_EQ(Gravar(dm, {{"TOKEN", fw::Variant("novo-456")}}, true).second, teste::kAceito);
    EXPECT_EQ(fw::Decifrar(Gravado(), fw::ChaveDeTexto("chave-um")), "novo-456");
    EXPECT_EQ(Gravar(dm, {{"TOKEN", fw::Variant("outro")}}).second, "É permitido cadastrar apenas um token!");
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM CONFIGURACAOVAN"), 1);
}

} // namespace
} // namespace vorn
