/*
 * Pins down how TnControleMensagem builds a tree of typed messages and how that tree is counted,
 * tested for errors and rendered as JSON or indented text. Nodes are reached by the integer a
 * creating call returns or by a text id that later calls can name as their parent. Tests build
 * their own trees, except that the JSON and text tests share the one from ArvoreDeExemplo, so a
 * change to that function has to be carried into both expectations.
 */
#include "framework/messages/ControleMensagem.h"

#include "framework/base/Erros.h"

#include <functional>
#include <gtest/gtest.h>

namespace fw {
namespace {

using nlohmann::json;
using T = TipoMensagem;

TEST(ControleMensagemTest, MontaArvorePorIdNumerico) {
    TnControleMensagem c;
    const int titulo = c.MsgTree(T::Titulo, "Importação");
    const int erro = c.MsgTree(T::Erro, "Conta inexistente", titulo);
    const int obs = c.MsgTree(T::Observacao, "Linha 3", erro);
    // Msg takes no parent, so this node lands beside titulo at the root, which is why two root
    // children are expected below.
    c.Msg(T::Sucesso, "Fim");

    // ASSERT rather than EXPECT, because the lines below index elements 0 and 1 and must not run
    // on a shorter vector.
    ASSERT_EQ(c.Filhos().size(), 2U);
    EXPECT_EQ(c.Filhos()[0], titulo);
    EXPECT_EQ(c.Filhos(titulo), std::vector<int>{erro});
    const auto& no = c.GetNo(obs);
    EXPECT_EQ(no.id, obs);
    EXPECT_EQ(no.pai, erro);
    EXPECT_EQ(no.tipo, T::Observacao);
    EXPECT_EQ(no.texto, "Linha 3");
    EXPECT_FALSE(no.falhou);
    EXPECT_EQ(c.GetNo(c.Filhos()[1]).texto, "Fim");

    // A numeric parent has to exist: both an id that was not handed out and a negative one are
    // refused. The root is a valid parent but cannot itself be marked as failed.
    EXPECT_THROW(c.MsgTree(T::Aviso, "x", 99), ENError);
    EXPECT_THROW(c.MsgTree(T::Aviso, "x", -1), ENError);
    EXPECT_THROW(c.GetNo(99), ENError);
    EXPECT_THROW(c.MarcarFalha(99), ENError);
    EXPECT_THROW(c.MarcarFalha(TnControleMensagem::Raiz), ENError);
}

TEST(ControleMensagemTest, IdsDeTextoAgrupamMensagens) {
    TnControleMensagem c;
    // The third argument is the text id of the new node, while the second names the parent by its
    // text id.
    const int grupo = c.AddErro("Erros encontrados", "", "NodeErro");
    // The parent lookup ignores case, so "nodeerro" finds the node created as "NodeErro".
    const int filho = c.AddInconsistencia("Saldo negativo", "nodeerro");
    // An unknown text id falls back to the root instead of throwing, unlike an unknown number
    // given to MsgTree. The message is kept even when its group is missing.
    const int semPai = c.AddAviso("Aviso solto", "NaoExiste");
    // A repeated id still creates a node with its own spelling, but it does not take over the
    // lookup: later messages keep going under grupo.
    const int repetido = c.AddInformacao("Outro grupo", "", "NODEERRO");

    EXPECT_EQ(c.GetNo(filho).pai, grupo);
    EXPECT_EQ(c.GetNo(semPai).pai, TnControleMensagem::Raiz);
    EXPECT_EQ(c.GetNo(grupo).idTexto, "NodeErro");
    // The first node with an id keeps it.
    EXPECT_EQ(c.AcharNo("NodeErro"), grupo);
    EXPECT_EQ(c.GetNo(repetido).idTexto, "NODEERRO");
    EXPECT_EQ(c.AcharNo("NaoExiste"), std::nullopt);
    EXPECT_EQ(c.AcharNo(""), std::nullopt);
    EXPECT_EQ(c.GetNo(c.AddConfirmacao("Gravado", "NodeErro")).tipo, T::Sucesso);
    // The two children are filho and the confirmation created inside the GetNo check just above,
    // so removing that check also changes this count.
    EXPECT_EQ(c.Filhos(grupo).size(), 2U);

    // Clearing drops the nodes and the text ids and restarts the numbering at 1. A number kept
    // from before may therefore name a different node afterwards.
    c.Limpar();
    EXPECT_TRUE(c.Filhos().empty());
    EXPECT_EQ(c.AcharNo("NodeErro"), std::nullopt);
    EXPECT_EQ(c.AddAviso("Depois de limpar"), 1);
}

TEST(ControleMensagemTest, TemErro) {
    const struct {
        const char* nome;
        std::function<void(TnControleMensagem&)> montar;
        bool temErro;
    } casos[] = {
        {"vazio", [](TnControleMensagem&) {}, false},
        {"so avisos",
         [](TnControleMensagem& c) {
             // None of these types counts as an error, not even a warning or an inconsistency.
             const int t = c.MsgTree(T::Titulo, "Empresa 1");
             c.MsgTree(T::Aviso, "a", t);
             c.AddInconsistencia("i");
             c.AddInformacao("info");
             c.AddConfirmacao("ok");
             c.Msg(T::Observacao, "obs");
             c.Msg(T::Informacao2, "info2");
         },
         false},
        {"erro aninhado",
         [](TnControleMensagem& c) {
             const int t = c.MsgTree(T::Titulo, "Empresa 1");
             // The inner call runs first and its id becomes the parent of the error, which ends up
             // under two titles. The check must therefore look at the whole tree and not just at
             // the root's children.
             c.MsgTree(T::Erro, "e", c.MsgTree(T::Titulo, "Estab 2", t));
         },
         true},
        {"no marcado como falha", [](TnControleMensagem& c) { c.MarcarFalha(c.AddInformacao("Exportação")); },
         true},
        {"erro apagado por Limpar",
         [](TnControleMensagem& c) {
             c.AddErro("e");
             c.Limpar();
             c.AddAviso("a");
         },
         false},
    };
    for (const auto& caso : casos) {
        TnControleMensagem c;
        caso.montar(c);
        EXPECT_EQ(c.TemErro(), caso.temErro) << caso.nome;
        // The JSON flag has to agree with TemErro for the same tree.
        EXPECT_EQ(c.ParaJson()["temErro"], caso.temErro) << caso.nome;
    }
}

TEST(ControleMensagemTest, Quantidades) {
    TnControleMensagem c;
    c.AddErro("e1");
    c.AddErro("e2", "", "G");
    c.AddAviso("a1", "G");
    c.AddInconsistencia("i1", "G");
    c.AddInconsistencia("i2");
    c.AddInformacao("n1");
    // Marking a node as failed leaves its type alone: n2 still counts as information, giving 2,
    // and the error count stays at the two AddErro calls.
    c.MarcarFalha(c.AddInformacao("n2"));

    EXPECT_EQ(c.Quantidade(T::Erro), 2U);
    EXPECT_EQ(c.Quantidade(T::Aviso), 1U);
    EXPECT_EQ(c.Quantidade(T::Inconsistencia), 2U);
    // Warnings and inconsistencies are added together here: 1 + 2 = 3.
    EXPECT_EQ(c.QuantidadeAvisos(), 3U);
    EXPECT_EQ(c.Quantidade(T::Informacao), 2U);
    EXPECT_EQ(c.Quantidade(T::Sucesso), 0U);
    EXPECT_EQ(c.Quantidade(T::Titulo), 0U);
}

// Builds a tree with a company and an establishment title, a nested error with an observation, a
// node marked as failed and two messages at the root, so both renderings are checked for depth,
// labels and optional fields.
TnControleMensagem ArvoreDeExemplo() {
    TnControleMensagem c;
    // One call creates two titles, company "1" and below it establishment "1;2", and returns the
    // inner one.
    const int estab = c.CriarNoEstab("1;2");
    c.AddErro("Conta 1.1 inexistente", "1;2", "NodeErro");
    // value() throws if the id is not found, so a broken lookup shows up here rather than as a
    // misplaced node.
    c.MsgTree(T::Observacao, "Lote 7", c.AcharNo("NodeErro").value());
    c.MarcarFalha(c.MsgTree(T::Informacao, "Exportação", estab));
    c.AddInconsistencia("Histórico vazio");
    c.Msg(T::Sucesso, "Processo concluído");
    return c;
}

TEST(ControleMensagemTest, ParaJson) {
    // "tipo" is the number behind TipoMensagem, so renumbering the enum breaks this expectation.
    // "id" appears just on nodes with a text id and "falhou" just on failed ones, while "filhos"
    // is written even when empty. Key order does not matter in the comparison, but the order of
    // the children does.
    const json esperado = json::parse(R"({
      "temErro": true,
      "nos": [
        {"tipo": 77, "texto": "Empresa 1", "id": "1", "filhos": [
          {"tipo": 77, "texto": "Estabelecimento 2", "id": "1;2", "filhos": [
            {"tipo": 0, "texto": "Conta 1.1 inexistente", "id": "NodeErro", "filhos": [
              {"tipo": 6, "texto": "Lote 7", "filhos": []}]},
            {"tipo": 3, "texto": "Exportação", "falhou": true, "filhos": []}]}]},
        {"tipo": 2, "texto": "Histórico vazio", "filhos": []},
        {"tipo": 5, "texto": "Processo concluído", "filhos": []}
      ]})");
    EXPECT_EQ(ArvoreDeExemplo().ParaJson(), esperado);
    EXPECT_EQ(TnControleMensagem().ParaJson(), json::parse(R"({"temErro": false, "nos": []})"));
}

TEST(ControleMensagemTest, ParaTexto) {
    // Each level indents by two spaces. Titles are wrapped in "==", other types get a bracketed
    // label, and a failed node gets a suffix after its text.
    EXPECT_EQ(ArvoreDeExemplo().ParaTexto(), "== Empresa 1 ==\n"
                                             "  == Estabelecimento 2 ==\n"
                                             "    [ERRO] Conta 1.1 inexistente\n"
                                             "      [OBS] Lote 7\n"
                                             "    [INFO] Exportação (falhou)\n"
                                             "[INCONSISTÊNCIA] Histórico vazio\n"
                                             "[OK] Processo concluído\n");

    TnControleMensagem c;
    c.Msg(T::Aviso, "a");
    // Informacao2 is a separate type but shares the [INFO] label, so the text output does not tell
    // the two apart.
    c.Msg(T::Informacao2, "b");
    EXPECT_EQ(c.ParaTexto(), "[AVISO] a\n[INFO] b\n");
    EXPECT_EQ(TnControleMensagem().ParaTexto(), "");
}

TEST(ControleMensagemTest, CriarNoEstabReaproveitaTitulos) {
    TnControleMensagem c;
    const int e12 = c.CriarNoEstab("1;2");
    const int empresa1 = c.GetNo(e12).pai;
    EXPECT_EQ(c.GetNo(empresa1).idTexto, "1");
    EXPECT_EQ(c.GetNo(empresa1).tipo, T::Titulo);
    EXPECT_EQ(c.GetNo(e12).idTexto, "1;2");
    EXPECT_EQ(c.GetNo(e12).tipo, T::Titulo);

    EXPECT_EQ(c.CriarNoEstab("1;2"), e12);
    // The title of company 1 is found by its text id and reused, so this call adds just
    // establishment 3 below it.
    const int e13 = c.CriarNoEstab("1;3");
    EXPECT_EQ(c.GetNo(e13).pai, empresa1);
    // Without a semicolon the key names the company alone, and the existing title is returned.
    EXPECT_EQ(c.CriarNoEstab("1"), empresa1);
    const int e21 = c.CriarNoEstab("2;1");
    EXPECT_NE(c.GetNo(e21).pai, empresa1);

    EXPECT_EQ(c.Filhos().size(), 2U);
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(c.Filhos(empresa1), (std::vector<int>{e12, e13}));
    // The key given to CriarNoEstab is also the text id of the title, so other messages can name
    // it as their parent.
    EXPECT_EQ(c.GetNo(c.AddAviso("Sem saldo", "1;3")).pai, e13);
    // The company part is required, since the establishment hangs below its title.
    EXPECT_THROW(c.CriarNoEstab(";2"), ENError);
    EXPECT_THROW(c.CriarNoEstab(""), ENError);
}

} // namespace
} // namespace fw
