// Values that rows name: a link field holds only a value its lookup has, and a value being deleted is
// refused while a use names it or takes the rows that belong to it along. SQLite and, with VORN_TEST_DB,
// PostgreSQL.

#include "framework/dm/ReferenciasTela.h"
#include "framework/data/Dicionario.h"
#include "framework/data/UsosReferencia.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/GravacaoEmLotes.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fw {
namespace {

const bool kTipoGrupoReferenciasTela = [] {
    RegistrarDefinicao("TESTEGRUPOREF", {.caption = "Grupo",
                                         .tipo = TipoCampo::Integer,
                                         .mensagemErro = "Grupo inexistente!",
                                         .camposLigacao = "CODIGOGRUPOREF"});
    return true;
}();

// A register whose lookup lists the group type, and a register of items that name a group.
DeclaracaoTela DeclaracaoGrupoReferenciasTela() {
    return {.tabela = "TESTEGRUPOREF",
            .chave = "CODIGOGRUPOREF",
            .campos = {{.nome = "CODIGOGRUPOREF", .dicionario = "TESTEGRUPOREF"},
                       {.nome = "NOMEGRUPOREF", .coluna = ColunaTexto(40), .caption = "Nome"}},
            .consulta = ConsultaTela{.classe = "TVornDCTesteGrupoRef", .tipos = {"TESTEGRUPOREF"}}};
}

DeclaracaoTela DeclaracaoItemReferenciasTela() {
    return {.tabela = "TESTEITEMREF",
            .chave = "CODIGOITEMREF",
            .campos = {{.nome = "CODIGOITEMREF",
                        .definicao = TnFieldDefinicao{.caption = "Item", .tipo = TipoCampo::Integer}},
                       {.nome = "CODIGOGRUPOREF", .dicionario = "TESTEGRUPOREF"}}};
}

// Rows that belong to a group (its notes) and rows that must not lose it (its postings).
TabelaDef TabelaNotaReferenciasTela() {
    return {.nome = "TESTENOTAREF",
            .colunas = {{.nome = "CODIGONOTAREF", .tipo = TipoColuna::Integer, .notNull = true},
                        {.nome = "CODIGOGRUPOREF", .tipo = TipoColuna::Integer}},
            .chavePrimaria = {"CODIGONOTAREF"}};
}

TabelaDef TabelaMovimentoReferenciasTela() {
    return {.nome = "TESTEMOVREF",
            .colunas = {{.nome = "CODIGOMOVREF", .tipo = TipoColuna::Integer, .notNull = true},
                        {.nome = "GRUPODEBREF", .tipo = TipoColuna::Integer},
                        {.nome = "GRUPOCREDREF", .tipo = TipoColuna::Integer}},
            .chavePrimaria = {"CODIGOMOVREF"}};
}

// Items whose own rule says it has just found their group (`marcar`), then runs `depois`.
class TVornDMTesteItemConferidoRef : public TnDMClientDataSet {
public:
    TVornDMTesteItemConferidoRef(Sessao& sessao, const DeclaracaoTela& declaracao)
        : TnDMClientDataSet(sessao, declaracao) {}
    bool marcar = false;
    std::function<void()> depois;

protected:
    void ValidarDado() override {
        if (marcar) LigacaoConferidaNaTela(*this, "CODIGOGRUPOREF");
        if (depois) depois();
    }
};

DeclaracaoTela DeclaracaoItemConferidoReferenciasTela() {
    auto declaracao = DeclaracaoItemReferenciasTela();
    declaracao.tabela = "TESTEITEMCONFREF";
    return declaracao;
}

class ReferenciasTelaTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kTipoGrupoReferenciasTela);
        auto d = std::make_unique<DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        GarantirEsquema(con, {*RegistroEsquema::Instancia().Achar("TESTEGRUPOREF"),
                              *RegistroEsquema::Instancia().Achar("TESTEITEMREF"),
                              TabelaNotaReferenciasTela(), TabelaMovimentoReferenciasTela()});
        for (int grupo : {1, 2, 3})
            Exec("INSERT INTO TESTEGRUPOREF (CODIGOGRUPOREF, NOMEGRUPOREF) VALUES (:pG, 'G')",
                 {Variant(grupo)});
    }

    void Exec(std::string_view sql, const Valores& valores = {}) { con.ExecuteDirect(sql, valores); }
    std::int64_t Contar(std::string_view tabela, std::string_view condicao) {
        return sessao.SQL().PegarQtdRegistro(tabela, condicao);
    }

    // The field and text of the EnField that `fn` raises; nothing when it passes.
    static std::optional<std::pair<std::string, std::string>> ErroCampo(const std::function<void()>& fn) {
        try {
            fn();
        } catch (const EnField& e) {
            return std::pair{e.Campo(), std::string(e.what())};
        }
        return std::nullopt;
    }

    // Items numbered from `primeiro`, one per group of `grupos`, written by a chunked writer (chunks of
    // three, one transaction) with the module in the bulk-write mode or not; `antes(i)` runs before the
    // i-th row is posted. The refusal that ended the run, if any; the rows left unsaved are dropped.
    std::optional<std::pair<std::string, std::string>>
    GravarItensEmLotes(bool emLote, int primeiro, const std::vector<int>& grupos,
                       const std::function<void(std::size_t)>& antes = {}) {
        auto& itens = CriarDMComo<TnDMClientDataSet>("TVornDMTesteItemRef");
        // Opened empty, as a bulk writer opens its module.
        itens.FetchRegistros("1 = 0");
        auto& ds = itens.CDS();
        auto erro = ErroCampo([&] {
            Transacao transacao(con);
            GravacaoEmLotes lotes(itens, {}, 3);
            std::optional<ModoGravacaoEmLote> modo;
            if (emLote) modo.emplace(itens);
            for (std::size_t i = 0; i < grupos.size(); ++i) {
                if (antes) antes(i);
                ds.Append();
                ds.FieldByName("CODIGOITEMREF").SetValue(primeiro + static_cast<int>(i));
                ds.FieldByName("CODIGOGRUPOREF").SetValue(grupos[i]);
                ds.Post();
                lotes.LinhaPostada();
                // One chunk held, whatever the run's size.
                EXPECT_LT(ds.RecordCount(), 3);
            }
            lotes.Concluir();
            transacao.Confirmar();
        });
        if (ds.EmEdicao()) ds.Cancel();
        ds.CancelUpdates();
        return erro;
    }

    const RegistrarCadastro<> registroGrupo{"TVornDMTesteGrupoRef", DeclaracaoGrupoReferenciasTela()};
    const RegistrarCadastro<> registroItem{"TVornDMTesteItemRef", DeclaracaoItemReferenciasTela()};
    const RegistrarUso usoNota{{.tipo = "TESTEGRUPOREF",
                                .tabela = "TESTENOTAREF",
                                .colunas = "CODIGOGRUPOREF",
                                .acao = AcaoUso::Excluir}};
    const RegistrarUso usoDebito{{.tipo = "TESTEGRUPOREF",
                                  .tabela = "TESTEMOVREF",
                                  .colunas = "GRUPODEBREF",
                                  .descricao = "movimentos a débito"}};
    const RegistrarUso usoCredito{{.tipo = "TESTEGRUPOREF",
                                   .tabela = "TESTEMOVREF",
                                   .colunas = "GRUPOCREDREF",
                                   .mensagem = "Grupo com movimentos a crédito!"}};
    // Declared by a library whose table this database does not hold.
    const RegistrarUso usoAusente{
        {.tipo = "TESTEGRUPOREF", .tabela = "TESTEAUSENTEREF", .colunas = "CODIGOGRUPOREF"}};
    teste::BancoTeste banco;
    Sessao sessao{banco.Conectar()};
    EscopoSessao escopo{sessao};
    Conexao& con = sessao.GetConexao();
    DialogosRoteirizados* dialogos = nullptr;
};

TEST_F(ReferenciasTelaTest, CampoDeLigacaoSoAceitaValorDaConsulta) {
    auto& itens = CriarDMComo<TnDMClientDataSet>("TVornDMTesteItemRef");
    itens.Abrir();
    auto& ds = itens.CDS();
    struct Caso {
        const char* nome;
        std::function<void()> editar;
        std::optional<int> grupo;
        bool aceito;
    };
    int proximo = 1;
    const Caso casos[] = {
        {"novo com grupo existente", [&] { ds.Append(); }, 2, true},
        {"novo com grupo inexistente", [&] { ds.Append(); }, 99, false},
        {"novo sem grupo", [&] { ds.Append(); }, std::nullopt, true},
        {"alterado para grupo inexistente", [&] { ds.First(), ds.Edit(); }, 98, false},
        {"alterado para outro grupo existente", [&] { ds.First(), ds.Edit(); }, 3, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        c.editar();
        if (ds.State() == EstadoDataSet::Insert) ds.FieldByName("CODIGOITEMREF").SetValue(proximo++);
        ds.FieldByName("CODIGOGRUPOREF").SetValue(c.grupo ? Variant(*c.grupo) : Variant());
        const auto erro = ErroCampo([&] { ds.Post(); });
        if (c.aceito) {
            EXPECT_FALSE(erro);
            continue;
        }
        ASSERT_TRUE(erro);
        EXPECT_EQ(erro->first, "CODIGOGRUPOREF");
        EXPECT_EQ(erro->second, "Grupo inexistente!");
        ds.Cancel();
    }
    itens.Salvar();
    EXPECT_EQ(Contar("TESTEITEMREF", "CODIGOGRUPOREF = 3"), 1);
    EXPECT_EQ(Contar("TESTEITEMREF", "CODIGOGRUPOREF > 3"), 0);

    // Importing checks the same.
    itens.SetImportacao(true);
    ds.Append();
    ds.FieldByName("CODIGOITEMREF").SetValue(50);
    ds.FieldByName("CODIGOGRUPOREF").SetValue(77);
    EXPECT_TRUE(ErroCampo([&] { ds.Post(); }));
    ds.Cancel();
}

TEST_F(ReferenciasTelaTest, ExclusaoRecusadaPeloPrimeiroUsoELevaOQueLhePertence) {
    Exec("INSERT INTO TESTENOTAREF (CODIGONOTAREF, CODIGOGRUPOREF) VALUES (1, 1), (2, 1), (3, 2)");
    auto& grupos = CriarDMComo<TnDMClientDataSet>("TVornDMTesteGrupoRef");
    grupos.Abrir();
    auto& ds = grupos.CDS();
    struct Caso {
        const char* nome;
        const char* uso;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"movimento a débito", "INSERT INTO TESTEMOVREF (CODIGOMOVREF, GRUPODEBREF) VALUES (1, 1)",
         "Não é possível excluir: o registro é usado em movimentos a débito."},
        {"movimento a crédito", "INSERT INTO TESTEMOVREF (CODIGOMOVREF, GRUPOCREDREF) VALUES (1, 1)",
         "Grupo com movimentos a crédito!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Exec(c.uso);
        ASSERT_TRUE(ds.Locate("CODIGOGRUPOREF", {Variant(1)}));
        dialogos->Responder("TVornDMTesteGrupoRef.ConfirmarExclusao", 0);
        const auto erro = ErroCampo([&] { ds.Delete(); });
        ASSERT_TRUE(erro);
        EXPECT_EQ(erro->first, "CODIGOGRUPOREF");
        EXPECT_EQ(erro->second, c.mensagem);
        EXPECT_TRUE(ds.Locate("CODIGOGRUPOREF", {Variant(1)})) << "the row stays";
        Exec("DELETE FROM TESTEMOVREF");
    }

    // Free of uses: its notes go with it, the other group's stay.
    ASSERT_TRUE(ds.Locate("CODIGOGRUPOREF", {Variant(1)}));
    dialogos->Responder("TVornDMTesteGrupoRef.ConfirmarExclusao", 0);
    ds.Delete();
    grupos.Salvar();
    EXPECT_EQ(Contar("TESTEGRUPOREF", "CODIGOGRUPOREF = 1"), 0);
    EXPECT_EQ(Contar("TESTENOTAREF", "CODIGOGRUPOREF = 1"), 0);
    EXPECT_EQ(Contar("TESTENOTAREF", "CODIGOGRUPOREF = 2"), 1);
}

TEST_F(ReferenciasTelaTest, UsoGravadoDepoisDaExclusaoNaTelaRecusaAoSalvar) {
    Exec("INSERT INTO TESTENOTAREF (CODIGONOTAREF, CODIGOGRUPOREF) VALUES (1, 2)");
    auto& grupos = CriarDMComo<TnDMClientDataSet>("TVornDMTesteGrupoRef");
    grupos.Abrir();
    auto& ds = grupos.CDS();
    ASSERT_TRUE(ds.Locate("CODIGOGRUPOREF", {Variant(2)}));
    dialogos->Responder("TVornDMTesteGrupoRef.ConfirmarExclusao", 0);
    ds.Delete();
    // Another user posts on the group before this save.
    Exec("INSERT INTO TESTEMOVREF (CODIGOMOVREF, GRUPODEBREF) VALUES (7, 2)");
    EXPECT_THROW(grupos.Salvar(), EnField);
    EXPECT_EQ(Contar("TESTEGRUPOREF", "CODIGOGRUPOREF = 2"), 1);
    EXPECT_EQ(Contar("TESTENOTAREF", "CODIGOGRUPOREF = 2"), 1) << "the cascade rolled back with the delete";
}

TEST_F(ReferenciasTelaTest, ServicoAchaOPrimeiroUsoELiberaSoSemUso) {
    Exec("INSERT INTO TESTEMOVREF (CODIGOMOVREF, GRUPODEBREF, GRUPOCREDREF) VALUES (1, 2, 3)");
    Exec("INSERT INTO TESTENOTAREF (CODIGONOTAREF, CODIGOGRUPOREF) VALUES (1, 1), (2, 3)");
    struct Caso {
        int grupo;
        std::optional<std::string> tabelaUso;
    };
    for (const auto& c : {Caso{1, std::nullopt}, Caso{2, "TESTEMOVREF"}, Caso{3, "TESTEMOVREF"}}) {
        SCOPED_TRACE(c.grupo);
        const auto uso = AcharUso(con, "TESTEGRUPOREF", {Variant(c.grupo)});
        EXPECT_EQ(uso ? std::optional(uso->tabela) : std::nullopt, c.tabelaUso);
        if (c.tabelaUso)
            EXPECT_THROW(LiberarReferencia(con, "TESTEGRUPOREF", {Variant(c.grupo)}), EReferenciaEmUso);
        else
            LiberarReferencia(con, "TESTEGRUPOREF", {Variant(c.grupo)});
    }
    EXPECT_EQ(Contar("TESTENOTAREF", "1 = 1"), 1) << "only the free group's note went";
    EXPECT_FALSE(AcharUso(con, "TESTEGRUPOREF", {Variant()})) << "a null names nothing";
    EXPECT_THROW(LiberarReferencia(con, "TESTEGRUPOREF", {Variant(1), Variant(2)}), ENError)
        << "a key of another size";
}

// A type no use is registered for is checked all the same: any field whose type names a lookup, unless the
// field is registered as free with its reason. The stored rows read as the post reads a row.
TEST_F(ReferenciasTelaTest, TipoSemUsoRegistradoTambemEhChecado) {
    static const bool tipo = [] {
        RegistrarDefinicao("TESTECORREF",
                           {.caption = "Cor", .tipo = TipoCampo::Integer, .camposLigacao = "CODIGOCORREF"});
        return true;
    }();
    ASSERT_TRUE(tipo);
    const RegistrarCadastro<> cores{
        "TVornDMTesteCorRef",
        {.tabela = "TESTECORREF",
         .chave = "CODIGOCORREF",
         .campos = {{.nome = "CODIGOCORREF", .dicionario = "TESTECORREF"},
                    {.nome = "NOMECORREF", .coluna = ColunaTexto(20), .caption = "Nome"}},
         .consulta = ConsultaTela{.classe = "TVornDCTesteCorRef", .tipos = {"TESTECORREF"}}}};
    const auto peca = [](const char* tabela, const char* chave) {
        return DeclaracaoTela{
            .tabela = tabela,
            .chave = chave,
            .campos = {
                {.nome = chave, .definicao = TnFieldDefinicao{.caption = "Peça", .tipo = TipoCampo::Integer}},
                {.nome = "CODIGOCORREF", .dicionario = "TESTECORREF"}}};
    };
    const RegistrarCadastro<> pecas{"TVornDMTestePecaRef", peca("TESTEPECAREF", "CODIGOPECAREF")};
    const RegistrarCadastro<> amostras{"TVornDMTesteAmostraRef", peca("TESTEAMOSTRAREF", "CODIGOAMOSTRAREF")};
    const RegistrarLigacaoLivre livre{
        {.tabela = "TESTEAMOSTRAREF", .campo = "CODIGOCORREF", .motivo = "uma amostra traz cores novas"}};
    EXPECT_THROW(RegistrarLigacaoLivre({.tabela = "TESTEPECAREF", .campo = "CODIGOCORREF"}), ENError)
        << "a field is left out only with its reason";
    GarantirEsquema(con, {*RegistroEsquema::Instancia().Achar("TESTECORREF"),
                          *RegistroEsquema::Instancia().Achar("TESTEPECAREF"),
                          *RegistroEsquema::Instancia().Achar("TESTEAMOSTRAREF")});
    Exec("INSERT INTO TESTECORREF (CODIGOCORREF, NOMECORREF) VALUES (1, 'Azul')");
    struct Caso {
        const char* classe;
        int cor;
        bool aceito;
    };
    for (const auto& c : {Caso{"TVornDMTestePecaRef", 7, false}, Caso{"TVornDMTestePecaRef", 1, true},
                          Caso{"TVornDMTesteAmostraRef", 7, true}}) {
        SCOPED_TRACE(std::string(c.classe) + " " + std::to_string(c.cor));
        auto& tela = CriarDMComo<TnDMClientDataSet>(c.classe);
        tela.Abrir();
        auto& ds = tela.CDS();
        ds.Append();
        ds.FieldByName(tela.Declaracao().chave).SetValue(c.cor);
        ds.FieldByName("CODIGOCORREF").SetValue(c.cor);
        const auto erro = ErroCampo([&] { ds.Post(); });
        EXPECT_EQ(erro.has_value(), !c.aceito);
        if (erro) {
            EXPECT_EQ(erro->first, "CODIGOCORREF");
            EXPECT_EQ(erro->second, "Cor não cadastrado(a): 7");
            ds.Cancel();
        }
        tela.Salvar();
    }
    EXPECT_EQ(Contar("TESTEPECAREF", "1 = 1"), 1);
    EXPECT_EQ(Contar("TESTEAMOSTRAREF", "1 = 1"), 1);
    // Rows written around the screens: the stored values the lookup lacks, each once, none for a free field.
    Exec("INSERT INTO TESTEPECAREF (CODIGOPECAREF, CODIGOCORREF) VALUES (2, 8), (3, 8), (4, 0), (5, NULL)");
    const auto faltas = LigacoesSemValorGravadas(sessao, pecas.Declaracao());
    ASSERT_EQ(faltas.size(), 1U);
    EXPECT_EQ(faltas[0].campo, "CODIGOCORREF");
    EXPECT_EQ(faltas[0].valor.AsInt64(), 8);
    EXPECT_TRUE(LigacoesSemValorGravadas(sessao, amostras.Declaracao()).empty());
}

// A use that only guards the delete refuses it as any other; the service lists it apart from the uses that
// check fields (the post checks every link field either way).
TEST_F(ReferenciasTelaTest, UsoQueSoGuardaAExclusaoNaoChecaOsCampos) {
    Exec("INSERT INTO TESTEMOVREF (CODIGOMOVREF, GRUPODEBREF, GRUPOCREDREF) VALUES (1, 2, 3)");
    const auto contem = [](const std::vector<std::string>& tipos) {
        return std::find(tipos.begin(), tipos.end(), "TESTEGUARDAREF") != tipos.end();
    };
    const RegistrarUso guarda{
        {.tipo = "TesteGuardaRef", .tabela = "TESTEMOVREF", .colunas = "GRUPODEBREF", .checarCampos = false}};
    EXPECT_TRUE(contem(TiposComUso()));
    EXPECT_FALSE(contem(TiposComCamposChecados()));
    const auto uso = AcharUso(con, "TESTEGUARDAREF", {Variant(2)});
    ASSERT_TRUE(uso);
    EXPECT_EQ(uso->tabela, "TESTEMOVREF");
    EXPECT_FALSE(AcharUso(con, "TESTEGUARDAREF", {Variant(3)}));
    {
        const RegistrarUso checa{
            {.tipo = "TESTEGUARDAREF", .tabela = "TESTEMOVREF", .colunas = "GRUPOCREDREF"}};
        EXPECT_TRUE(contem(TiposComCamposChecados()));
    }
    EXPECT_FALSE(contem(TiposComCamposChecados()));
}

// A value the screen's own rule has just found is not read again by the link check; the mark holds for that
// value and that post only, and a post of another screen in between drops it. Group 99 does not exist, so
// only a left-out check lets it through.
TEST_F(ReferenciasTelaTest, ValorQueARegraDaTelaJaAchouNaoEhLidoDeNovo) {
    const RegistrarCadastro<TVornDMTesteItemConferidoRef> registro{"TVornDMTesteItemConferidoRef",
                                                                   DeclaracaoItemConferidoReferenciasTela()};
    GarantirEsquema(con, {*RegistroEsquema::Instancia().Achar("TESTEITEMCONFREF")});
    auto& conferidos = CriarDMComo<TVornDMTesteItemConferidoRef>("TVornDMTesteItemConferidoRef");
    conferidos.Abrir();
    auto& outros = CriarDMComo<TnDMClientDataSet>("TVornDMTesteItemRef");
    outros.Abrir();
    auto& ds = conferidos.CDS();
    struct Caso {
        const char* nome;
        bool marcar;
        std::function<void()> depois;
        bool aceito;
    };
    const Caso casos[] = {
        {"marcado", true, {}, true},
        {"sem marca, depois de um post marcado", false, {}, false},
        {"marcado e depois trocado", true, [&] { ds.FieldByName("CODIGOGRUPOREF").SetValue(98); }, false},
        {"marcado e outra tela postada no meio", true,
         [&] {
             outros.CDS().Append();
             outros.CDS().FieldByName("CODIGOITEMREF").SetValue(1);
             outros.CDS().FieldByName("CODIGOGRUPOREF").SetValue(2);
             outros.CDS().Post();
         },
         false},
    };
    int proximo = 1;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        conferidos.marcar = c.marcar;
        conferidos.depois = c.depois;
        ds.Append();
        ds.FieldByName("CODIGOITEMREF").SetValue(proximo++);
        ds.FieldByName("CODIGOGRUPOREF").SetValue(99);
        const auto erro = ErroCampo([&] { ds.Post(); });
        EXPECT_EQ(erro.has_value(), !c.aceito);
        if (erro) {
            EXPECT_EQ(erro->second, "Grupo inexistente!");
            ds.Cancel();
        }
    }
}

// Two sessions: a value deleted between a row's post and its save is refused at the save; while one session's
// save naming a value is open, another cannot delete it, and once it is committed the delete sees the use.
TEST_F(ReferenciasTelaTest, DuasSessoesNaoDeixamLigacaoSemValor) {
    const RegistrarUso usoItens{{.tipo = "TESTEGRUPOREF",
                                 .tabela = "TESTEITEMREF",
                                 .colunas = "CODIGOGRUPOREF",
                                 .descricao = "itens"}};
    Sessao outra{banco.Conectar()};
    auto roteiro = std::make_unique<DialogosRoteirizados>();
    auto& respostas = *roteiro;
    outra.SetDialogos(std::move(roteiro));
    outra.GetConexao().DefinirEsperaBloqueio(200);

    auto& itens = CriarDMComo<TnDMClientDataSet>("TVornDMTesteItemRef");
    itens.Abrir();
    auto& ds = itens.CDS();
    ds.Append();
    ds.FieldByName("CODIGOITEMREF").SetValue(1);
    ds.FieldByName("CODIGOGRUPOREF").SetValue(3);
    ds.Post();
    ExecutarSQLDireto(outra.GetConexao(), "DELETE FROM TESTEGRUPOREF WHERE CODIGOGRUPOREF = 3");
    const auto erro = ErroCampo([&] { itens.Salvar(); });
    ASSERT_TRUE(erro);
    EXPECT_EQ(erro->first, "CODIGOGRUPOREF");
    EXPECT_EQ(Contar("TESTEITEMREF", "1 = 1"), 0);
    ds.CancelUpdates();

    // The other session deletes group 2 through its register while this one's save naming it is open.
    const auto excluirNaOutra = [&] {
        EscopoSessao escopoOutra{outra};
        auto grupos = outra.Servico<Instancias>().CriarDMNovo("TVornDMTesteGrupoRef");
        auto& tela = dynamic_cast<TnDMClientDataSet&>(*grupos);
        tela.Abrir();
        if (!tela.CDS().Locate("CODIGOGRUPOREF", {Variant(2)})) return std::string("sem o grupo");
        respostas.Responder("TVornDMTesteGrupoRef.ConfirmarExclusao", 0);
        try {
            tela.CDS().Delete();
            tela.Salvar();
        } catch (const EnField& e) {
            return std::string(e.what());
        } catch (const std::exception&) {
            return std::string("esperou e desistiu");
        }
        return std::string("excluído");
    };
    {
        Transacao aberta(con);
        ds.Append();
        ds.FieldByName("CODIGOITEMREF").SetValue(2);
        ds.FieldByName("CODIGOGRUPOREF").SetValue(2);
        ds.Post();
        itens.Salvar();
        EXPECT_EQ(excluirNaOutra(), "esperou e desistiu");
        aberta.Confirmar();
    }
    EXPECT_EQ(excluirNaOutra(), "Não é possível excluir: o registro é usado em itens.");
    EXPECT_EQ(Contar("TESTEGRUPOREF", "CODIGOGRUPOREF = 2"), 1);
    EXPECT_EQ(Contar("TESTEITEMREF", "CODIGOGRUPOREF = 2"), 1);
}

// A value the save's check found is not read again while the transaction keeps it found (locked on
// PostgreSQL, the database held by a SQLite writer): the transaction's end and a rollback to a savepoint,
// which lets PostgreSQL release the rows locked after it, forget it, so a value another session deleted
// meanwhile is still refused at the save. A value a post found serves the next posts; the save reads again.
TEST_F(ReferenciasTelaTest, ValorAchadoValeEnquantoATransacaoOGuarda) {
    Sessao outra{banco.Conectar()};
    outra.GetConexao().DefinirEsperaBloqueio(200);
    const auto excluirNaOutra = [&](int grupo) {
        try {
            ExecutarSQLDireto(outra.GetConexao(), "DELETE FROM TESTEGRUPOREF WHERE CODIGOGRUPOREF = :pG",
                              {Variant(grupo)});
        } catch (const std::exception&) {
            return false;
        }
        return true;
    };
    const bool postgres = con.GetDialeto() == Dialeto::PostgreSQL;
    auto& itens = CriarDMComo<TnDMClientDataSet>("TVornDMTesteItemRef");
    itens.Abrir();
    auto& ds = itens.CDS();
    const auto postar = [&](int item, int grupo) {
        ds.Append();
        ds.FieldByName("CODIGOITEMREF").SetValue(item);
        ds.FieldByName("CODIGOGRUPOREF").SetValue(grupo);
        ds.Post();
    };
    const auto salvar = [&] { return ErroCampo([&] { itens.Salvar(); }); };

    // Deleted between two posts: the second post takes the first one's answer, the save refuses.
    postar(1, 3);
    ASSERT_TRUE(excluirNaOutra(3));
    postar(2, 3);
    auto erro = salvar();
    ASSERT_TRUE(erro);
    EXPECT_EQ(erro->first, "CODIGOGRUPOREF");
    ds.CancelUpdates();

    // In one transaction the group the first save found stays held until the commit.
    {
        Transacao aberta(con);
        postar(3, 2);
        EXPECT_FALSE(salvar());
        EXPECT_FALSE(excluirNaOutra(2)) << "held by the open transaction";
        postar(4, 2);
        EXPECT_FALSE(salvar());
        postar(5, 2);
        aberta.Confirmar();
    }
    ASSERT_TRUE(excluirNaOutra(2)) << "let go at the commit";
    erro = salvar();
    ASSERT_TRUE(erro) << "the row posted before the commit is read again at its save";
    EXPECT_EQ(erro->first, "CODIGOGRUPOREF");
    ds.CancelUpdates();
    EXPECT_EQ(Contar("TESTEITEMREF", "CODIGOITEMREF IN (3, 4)"), 2);

    // A rollback to a savepoint: PostgreSQL lets go of the rows locked after it, SQLite's writer still
    // holds the database.
    {
        Transacao aberta(con);
        {
            Transacao linha(con);
            postar(6, 1);
            EXPECT_FALSE(salvar());
            postar(7, 1);
            linha.Desfazer();
        }
        EXPECT_EQ(excluirNaOutra(1), postgres);
        erro = salvar();
        EXPECT_EQ(erro.has_value(), postgres) << "the found group was forgotten with the savepoint";
        aberta.Confirmar();
    }
    ds.CancelUpdates();
    EXPECT_EQ(Contar("TESTEITEMREF", "CODIGOITEMREF IN (6, 7)"), postgres ? 0 : 1);
    EXPECT_EQ(Contar("TESTEGRUPOREF", "CODIGOGRUPOREF = 1"), postgres ? 0 : 1);
}

// A bulk writer's module checks its rows' links at their posts and answers repeated values from what the
// run's transaction found: a value its lookup lacks, or one deleted meanwhile in the same transaction, is
// refused with the per-row path's field and message, and the run leaves nothing.
TEST_F(ReferenciasTelaTest, GravacaoEmLoteRecusaComoAGravacaoPorLinha) {
    struct Caso {
        const char* nome;
        std::vector<int> grupos;
        std::function<void(std::size_t)> antes;
    };
    const Caso casos[] = {
        {"grupo inexistente no meio do segundo lote", {1, 2, 1, 2, 99, 1}, {}},
        {"grupo excluído na transação depois de achado",
         {3, 3, 3, 3, 3, 3},
         [&](std::size_t i) {
             if (i == 4) Exec("DELETE FROM TESTEGRUPOREF WHERE CODIGOGRUPOREF = 3");
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto porLinha = GravarItensEmLotes(false, 1, c.grupos, c.antes);
        ASSERT_TRUE(porLinha);
        EXPECT_EQ(Contar("TESTEITEMREF", "1 = 1"), 0);
        const auto emLote = GravarItensEmLotes(true, 1, c.grupos, c.antes);
        ASSERT_TRUE(emLote);
        EXPECT_EQ(*emLote, *porLinha);
        EXPECT_EQ(emLote->first, "CODIGOGRUPOREF");
        EXPECT_EQ(emLote->second, "Grupo inexistente!");
        EXPECT_EQ(Contar("TESTEITEMREF", "1 = 1"), 0);
        EXPECT_EQ(Contar("TESTEGRUPOREF", "1 = 1"), 3) << "the run's delete undone with it";
    }
}

TEST_F(ReferenciasTelaTest, GravacaoEmLoteGravaAsMesmasLinhasQueAGravacaoPorLinha) {
    const std::vector<int> grupos{1, 2, 3, 1, 1, 2, 3, 3, 2, 1};
    EXPECT_FALSE(GravarItensEmLotes(false, 1, grupos));
    EXPECT_FALSE(GravarItensEmLotes(true, 101, grupos));
    const auto linhas = [&](int de, int ate) {
        std::vector<std::pair<std::int64_t, std::int64_t>> lidas;
        auto rs = ExecutarSQL(con,
                              "SELECT CODIGOITEMREF, CODIGOGRUPOREF FROM TESTEITEMREF WHERE CODIGOITEMREF "
                              "BETWEEN :pDe AND :pAte ORDER BY CODIGOITEMREF",
                              {Variant(de), Variant(ate)});
        for (const auto& linha : rs->Linhas())
            lidas.emplace_back(linha[0].AsInt64() - de, linha[1].AsInt64());
        return lidas;
    };
    const auto porLinha = linhas(1, 100);
    EXPECT_EQ(porLinha.size(), grupos.size());
    EXPECT_EQ(linhas(101, 200), porLinha);
}

// A lookup narrowed by another field of the row (a company's sector): the check narrows by what the row gives
// and by the columns the lookup's table holds, both of which may change from one row to the next.
TEST_F(ReferenciasTelaTest, ConsultaEstreitadaPeloQueALinhaDaEPelasColunasDaTabela) {
    static const bool tipo = [] {
        RegistrarDefinicao("TESTESETORREF", {.caption = "Setor",
                                             .tipo = TipoCampo::Integer,
                                             .mensagemErro = "Setor inexistente!",
                                             .camposLigacao = "CODIGOEMPRESAREF;CODIGOSETORREF"});
        return true;
    }();
    ASSERT_TRUE(tipo);
    const auto empresa = [] {
        return CampoTela{.nome = "CODIGOEMPRESAREF",
                         .definicao = TnFieldDefinicao{.caption = "Empresa", .tipo = TipoCampo::Integer}};
    };
    const RegistrarCadastro<> setores{
        "TVornDMTesteSetorRef",
        {.tabela = "TESTESETORREF",
         .chave = "CODIGOEMPRESAREF;CODIGOSETORREF",
         .campos = {empresa(), {.nome = "CODIGOSETORREF", .dicionario = "TESTESETORREF"}},
         .consulta = ConsultaTela{.classe = "TVornDCTesteSetorRef", .tipos = {"TESTESETORREF"}}}};
    const RegistrarCadastro<> funcionarios{
        "TVornDMTesteFuncRef",
        {.tabela = "TESTEFUNCREF",
         .chave = "CODIGOFUNCREF",
         .campos = {{.nome = "CODIGOFUNCREF",
                     .definicao = TnFieldDefinicao{.caption = "Funcionário", .tipo = TipoCampo::Integer}},
                    empresa(),
                    {.nome = "CODIGOSETORREF", .dicionario = "TESTESETORREF"}}}};
    GarantirEsquema(con, {*RegistroEsquema::Instancia().Achar("TESTEFUNCREF")});
    // The sectors' table without the company's column at first.
    Exec("CREATE TABLE TESTESETORREF (CODIGOSETORREF INTEGER NOT NULL PRIMARY KEY)");
    Exec("INSERT INTO TESTESETORREF (CODIGOSETORREF) VALUES (10), (20)");
    auto& tela = CriarDMComo<TnDMClientDataSet>("TVornDMTesteFuncRef");
    tela.Abrir();
    auto& ds = tela.CDS();
    struct Caso {
        std::optional<int> empresa;
        int setor;
        bool aceito;
    };
    int proximo = 1;
    // Saved at the end, or chunk by chunk by a bulk writer.
    const auto postar = [&](const std::vector<Caso>& casos, GravacaoEmLotes* lotes = nullptr) {
        for (const auto& c : casos) {
            SCOPED_TRACE(fmt::format("{} {}", c.empresa ? std::to_string(*c.empresa) : "-", c.setor));
            ds.Append();
            ds.FieldByName("CODIGOFUNCREF").SetValue(proximo++);
            ds.FieldByName("CODIGOEMPRESAREF").SetValue(c.empresa ? Variant(*c.empresa) : Variant());
            ds.FieldByName("CODIGOSETORREF").SetValue(c.setor);
            const auto erro = ErroCampo([&] { ds.Post(); });
            EXPECT_EQ(erro.has_value(), !c.aceito);
            if (!erro) {
                if (lotes) lotes->LinhaPostada();
                continue;
            }
            EXPECT_EQ(erro->first, "CODIGOSETORREF");
            EXPECT_EQ(erro->second, "Setor inexistente!");
            ds.Cancel();
        }
        if (!lotes) EXPECT_FALSE(ErroCampo([&] { tela.Salvar(); }));
    };
    // A table without the column cannot narrow by it.
    postar({{std::nullopt, 20, true}, {1, 30, false}, {2, 10, true}});
    Exec("ALTER TABLE TESTESETORREF ADD COLUMN CODIGOEMPRESAREF INTEGER");
    Exec("UPDATE TESTESETORREF SET CODIGOEMPRESAREF = CODIGOSETORREF / 10");
    postar({{2, 10, false},
            {1, 10, true},
            {std::nullopt, 20, true},
            {1, 20, false},
            {2, 20, true},
            {std::nullopt, 30, false}});
    EXPECT_EQ(Contar("TESTEFUNCREF", "1 = 1"), 5);
    // In a bulk writer's mode a value found answers the later rows that give the same values: the company
    // given or not still narrows each row's lookup.
    {
        Transacao transacao(con);
        GravacaoEmLotes lotes(tela, {}, 2);
        const ModoGravacaoEmLote modo(tela);
        postar({{1, 10, true},
                {2, 10, false},
                {std::nullopt, 10, true},
                {1, 10, true},
                {2, 20, true},
                {1, 20, false},
                {2, 10, false},
                {std::nullopt, 20, true}},
               &lotes);
        lotes.Concluir();
        transacao.Confirmar();
    }
    EXPECT_EQ(Contar("TESTEFUNCREF", "1 = 1"), 10);
    Exec("DROP TABLE TESTESETORREF");
}

} // namespace
} // namespace fw
