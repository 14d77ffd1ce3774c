// The file's chart classified in the company's groups: a branch deeper than the group's mask is refused
// naming the account, the level and the levels the mask would need, so that the user can set it.

#include "core/sped_ecd/VornImportacaoECDGerarArvoreClassificacao_U.h"
#include "core/sped_ecd/VornImportacaoECD_U.h"

#include "framework/data/TnClientDataSet.h"
#include "framework/dm/ControleWizardAvulso.h"
#include "framework/messages/Excecoes.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace vorn::ecd {
namespace {

// Builds a single branch of four accounts twice over, as data set rows and as tree nodes that
// point to those rows, then asks for its classification under a two-level mask. The nodes refer to
// each other by plain pointers and find their rows by bookmark, so the data set and the node list
// must outlive the call to Gerar. The test passes only if the call raises the error with the full
// explanation.
TEST(GerarArvoreClassificacaoTest, RamoMaisFundoQueAMascaraDizQuantosNiveisFaltam) {
    fw::TnClientDataSet ds;
    ds.AddField("Nivel", fw::TipoCampo::Float, 0);
    for (const char* nome : {"Ind_Cta", "Cta", "Cod_Cta", "Classificacao"})
        ds.AddField(nome, fw::TipoCampo::String, 100);
    ds.AddField("NaturezaConta", fw::TipoCampo::Integer, 0);
    ds.AddField("Operacao", fw::TipoCampo::Integer, 0);
    ds.CreateDataSet();
    // ATIVO > 11 > 111 > 1111: four levels.
    std::vector<std::unique_ptr<NoArvoreECD>> nos;
    NoArvoreECD raiz;
    NoArvoreECD* pai = &raiz;
    int nivel = 1;
    for (const char* codigo : {"1", "11", "111", "1111"}) {
        ds.Append();
        ds.FieldByName("Nivel").SetValue(fw::Variant(nivel++));
        ds.FieldByName("Ind_Cta").SetValue(fw::Variant(std::string("1")));
        // The level was already incremented above, so 2 here means the first row.
        ds.FieldByName("Cta").SetValue(fw::Variant(std::string(nivel == 2 ? "Ativo" : "Conta")));
        ds.FieldByName("Cod_Cta").SetValue(fw::Variant(std::string(codigo)));
        ds.Post();
        nos.push_back(std::make_unique<NoArvoreECD>());
        nos.back()->Chave = codigo;
        nos.back()->Linha = ds.GetBookmark();
        pai->Itens.push_back(nos.back().get());
        // The new node becomes the parent of the next one, which makes a chain rather than
        // siblings.
        pai = nos.back().get();
    }
    fw::ControleWizardAvulso controle;
    // Only group 1 gets a mask; the other eight stay empty.
    std::array<std::string, 9> mascaras{"9.9"};
    std::array<int, 9> naturezas{1};
    auto gerar = TVornImportacaoECDGerarArvoreClassificacao::New();
    gerar->WizardControl(controle).DataSet(ds).Arvore(raiz).Grupos(mascaras, naturezas);
    try {
        gerar->Gerar();
        FAIL() << "a branch deeper than the mask was classified";
    } catch (const fw::ENError& e) {
        // Account 11 sits on level 2, the last that "9.9" covers, so it is the one named, while
        // the 4 comes from the whole branch down to 1111.
        EXPECT_NE(
            std::string(e.what()).find("A conta 11 do arquivo tem contas no nível 3, e a máscara do grupo 1 "
                                       "(\"9.9\") tem 2 níveis: o plano do arquivo precisa de 4."),
            std::string::npos)
            << e.what();
    }
}

} // namespace
} // namespace vorn::ecd
