// The Q100 generation: the loader's one query with its filters, the writer's update or insert of the chosen
// entries in one transaction, and the process's grid (stored values, suggested participants, marking under a
// filter, replication, incomplete rows) on the real database.

#include "core/rural_cash_book/GerarLancamentosQ100CarregarDados.h"
#include "core/rural_cash_book/GerarLancamentosQ100GravarDados.h"
#include "core/rural_cash_book/VornDPGerarLancamentosQ100_U.h"
#include "core/rural_cash_book/tests/BaseProdutorRuralTeste.h"
#include "framework/db/RotinasSQL.h"

#include <fmt/format.h>

namespace vorn {
namespace {

// March 2026 entries of company 1: 1 cash sale (10 -> 20) with a stored Q100 row, 2 a sale to client
// account 100001 (person 2's) of establishment 1, 3 a purchase (20 -> 10) of establishment 1 by user 7;
// 4 in April. Company 2 (its chart names no person group) has entry 1 in March.
class GerarLancamentosQ100Test : public teste::BaseProdutorRuralTeste {
protected:
    GerarLancamentosQ100Test() {
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        Exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES (1, 2, 'Sítio', "
             "'SITIO'), "
             "(2, 1, 'Sede', 'SERRA1')");
        Exec("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (1, 'Venda'), (2, 'Compra')");
        Exec("INSERT INTO GRUPESSOA (CODIGOGRUPESSOA, DESCRGRUPESSOA, INTCONTACLIINI, INTCONTACLIFIM, "
             "INTCONTAFORINI, "
             "INTCONTAFORFIM) VALUES (1, 'Geral', 100000, 199999, 200000, 299999)");
        Exec("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, CODIGOGRUPESSOA) VALUES (1, 1), (2, NULL)");
        Exec("INSERT INTO GRUPESSOACONTACTB (CODIGOGRUPESSOA, CODIGOPESSOA, CONTACTBCLI) VALUES (1, 2, "
             "100001)");
        Exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
             "NATURSALDO) VALUES "
             "(1, 100001, '1.03', 2, 'Cliente Bruno', 1)");
        struct Lcto {
            int empresa, chave, estab;
            const char* data;
            int deb, cred, hist, usuario;
        };
        for (const auto& l :
             {Lcto{1, 1, 1, "2026-03-05", 10, 20, 1, 1}, Lcto{1, 2, 1, "2026-03-10", 100001, 20, 1, 1},
              Lcto{1, 3, 2, "2026-03-15", 20, 10, 2, 7}, Lcto{1, 4, 1, "2026-04-02", 10, 20, 1, 1},
              Lcto{2, 1, 1, "2026-03-05", 10, 20, 1, 1}})
            Exec("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
                 "CONTACTBCRED, "
                 "VALORLCTOCTB, TIPOLANCAMENTO, CODIGOHISTCTB, COMPLHIST, CODIGOORIGLCTOCTB, CODIGOUSUARIO) "
                 "VALUES (:e, "
                 ":k, :s, :d, :db, :cr, :v, 'LN', :h, 'nota', 'CB', :u)",
                 {l.empresa, l.chave, l.estab, fw::Data::Parse(l.data), l.deb, l.cred,
                  fw::Decimal(l.chave * 100), l.hist, l.usuario});
        Exec("INSERT INTO LCTOCTBQ100 (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOIMOVEL, ORIGEMRECURSO, "
             "TIPODOCUMENTO, "
             "TIPOLANCAMENTO, CODIGOPESSOA) VALUES (1, 1, 10, '000', 1, 1, 1)");
    }
    static TParamGerarQ100 Marco(std::int64_t empresa = 1) {
        return {.CodigoEmpresa = empresa,
                .DataInicial = fw::Data(2026, 3, 1),
                .DataFinal = fw::Data(2026, 3, 31)};
    }
    ListaDadosQ100 Carregar(const TParamGerarQ100& p) {
        return TnCarregarDadosLancamentosQ100(con).Inicializar(p).CarregarLancamentos().CarregarListaDados();
    }
    static std::vector<std::int64_t> Chaves(const ListaDadosQ100& l) {
        std::vector<std::int64_t> r;
        for (const auto& [k, d] : l)
            r.push_back(k);
        return r;
    }
    std::vector<std::string> Q100() {
        std::vector<std::string> r;
        const auto rs =
            fw::ExecutarSQL(con, "SELECT CODIGOEMPRESA, CHAVELCTOCTB, CODIGOIMOVEL, ORIGEMRECURSO, "
                                 "CODIGOCONTABANCARIA, TIPODOCUMENTO, TIPOLANCAMENTO, CODIGOPESSOA FROM "
                                 "LCTOCTBQ100 ORDER BY 1, 2");
        for (const auto& l : rs->Linhas())
            r.push_back(fmt::format("{}/{} {} {} {} {} {} {}", l[0].AsInt64(), l[1].AsInt64(), l[2].AsInt64(),
                                    l[3].AsString(), l[4].IsNull() ? "-" : l[4].AsString(), l[5].AsInt64(),
                                    l[6].AsInt64(), l[7].AsInt64()));
        return r;
    }
    TVornDPGerarLancamentosQ100& Processo() {
        dono = fw::CriarDMNovo("TVornDPGerarLancamentosQ100");
        auto& p = dynamic_cast<TVornDPGerarLancamentosQ100&>(*dono);
        p.AplicarTextos(
            {{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/03/2026"}, {"pDataFinal", "31/03/2026"}});
        p.Executar();
        return p;
    }
    static bool Posicionar(TVornDPGerarLancamentosQ100& p, std::int64_t chave) {
        auto& g = p.Grade();
        for (g.First(); !g.Eof(); g.Next())
            if (g.FieldByName("CHAVELCTOCTB").AsInt64() == chave) return true;
        return false;
    }
    static void Editar(TVornDPGerarLancamentosQ100& p, std::int64_t chave,
                       const std::vector<std::pair<const char*, fw::Variant>>& campos) {
        ASSERT_TRUE(Posicionar(p, chave));
        auto& g = p.Grade();
        g.Edit();
        for (const auto& [nome, valor] : campos)
            g.FieldByName(nome).SetValue(valor);
        g.Post();
    }
    static std::vector<std::string> Mensagens(TVornDPGerarLancamentosQ100& p) {
        std::vector<std::string> r;
        for (const int no : p.ControleMensagem().Filhos())
            r.push_back(p.ControleMensagem().GetNo(no).texto);
        return r;
    }

    fw::PtrDM dono;
    fw::DialogosRoteirizados* dialogos = nullptr;
};

TEST_F(GerarLancamentosQ100Test, FiltrosDaCarga) {
    struct Caso {
        const char* nome;
        TParamGerarQ100 params;
        std::vector<std::int64_t> chaves;
    };
    const auto com = [](auto mudar) {
        auto p = Marco();
        mudar(p);
        return p;
    };
    const std::vector<Caso> casos{
        {"período", Marco(), {1, 2, 3}},
        {"conta a débito ou a crédito", com([](auto& p) { p.ContaCtb = "100001"; }), {2}},
        {"conta 10 de um lado ou do outro", com([](auto& p) { p.ContaCtb = "10"; }), {1, 3}},
        {"filial", com([](auto& p) { p.CodigoEstab = "2"; }), {3}},
        {"histórico", com([](auto& p) { p.CodigoHistCtb = "2"; }), {3}},
        {"origem", com([](auto& p) { p.CodigoOrigLctoCtb = "XX"; }), {}},
        {"chaves", com([](auto& p) { p.ChaveLctoCtb = "1..2"; }), {1, 2}},
        {"usuário", com([](auto& p) { p.CodigoUsuario = "7"; }), {3}},
        // A company whose chart names no person group is listed, not left out.
        {"empresa sem grupo de pessoas", Marco(2), {1}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Chaves(Carregar(c.params)), c.chaves) << c.nome;
    const auto lista = Carregar(Marco());
    const auto& primeiro = lista.at(1);
    EXPECT_EQ(primeiro.CHAVEQ100, 1);
    EXPECT_EQ(primeiro.CODIGOIMOVEL, 10);
    EXPECT_EQ(primeiro.NOMEIMOVEL, "Santa Clara");
    EXPECT_EQ(primeiro.ORIGEMRECURSO, "000");
    EXPECT_EQ(primeiro.RAZAOSOCIAL, "Fazenda-VALE");
    EXPECT_EQ(primeiro.CODIGOGRUPESSOA, 1);
    EXPECT_EQ(lista.at(2).CHAVEQ100, 0);
    EXPECT_EQ(Carregar(Marco(2)).at(1).CODIGOGRUPESSOA, 0);

    // An entry without history is listed too.
    Exec("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
         "CONTACTBCRED, "
         "VALORLCTOCTB, TIPOLANCAMENTO) VALUES (1, 6, 1, '2026-03-20', 10, 20, 50, 'LN')");
    EXPECT_EQ(Chaves(Carregar(Marco())), (std::vector<std::int64_t>{1, 2, 3, 6}));
}

TEST_F(GerarLancamentosQ100Test, GravacaoAtualizaOuInsere) {
    auto lista = Carregar(Marco());
    lista.erase(3);
    auto& existente = lista.at(1);
    existente.ORIGEMRECURSO = "000";
    existente.CODIGOCONTABANCARIA = "100"; // cash keeps no bank account
    existente.TIPOLANCAMENTO = 2;
    auto& novo = lista.at(2);
    novo.CODIGOIMOVEL = 11;
    novo.ORIGEMRECURSO = "111";
    novo.CODIGOCONTABANCARIA = "100";
    novo.TIPODOCUMENTO = 3;
    novo.TIPOLANCAMENTO = 1;
    novo.CODIGOPESSOA = 2;
    EXPECT_EQ(TnGravarDadosQ100(con).GravarLancamentosBancoDados(lista), 2u);
    EXPECT_EQ(Q100(), (std::vector<std::string>{"1/1 10 000 - 1 2 1", "1/2 11 111 100 3 1 2"}));

    // A failing row rolls the whole batch back.
    auto falha = Carregar(Marco());
    falha.at(1).TIPOLANCAMENTO = 3;
    falha.at(3).ORIGEMRECURSO = "000";
    // Another session gave entry 3 its Q100 row meanwhile: the insert collides with it.
    Exec("INSERT INTO LCTOCTBQ100 (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOIMOVEL, ORIGEMRECURSO, TIPODOCUMENTO, "
         "TIPOLANCAMENTO, CODIGOPESSOA) VALUES (1, 3, 11, '999', 6, 2, 3)");
    try {
        TnGravarDadosQ100(con).GravarLancamentosBancoDados(falha);
        ADD_FAILURE() << "sem erro";
    } catch (const fw::ENError& e) {
        EXPECT_EQ(std::string(e.what()), "Problema ao gravar os registros no Banco de Dados!");
    }
    EXPECT_EQ(Q100(),
              (std::vector<std::string>{"1/1 10 000 - 1 2 1", "1/2 11 111 100 3 1 2", "1/3 11 999 - 6 2 3"}));
    EXPECT_EQ(TnGravarDadosQ100(con).GravarLancamentosBancoDados({}), 0u);
}

TEST_F(GerarLancamentosQ100Test, GradeComValoresGravadosESugestao) {
    auto& p = Processo();
    auto& g = p.Grade();
    ASSERT_EQ(g.RecordCount(), 3);
    ASSERT_TRUE(Posicionar(p, 1));
    EXPECT_EQ(g.FieldByName("CODIGOIMOVEL").AsInt64(), 10);
    EXPECT_EQ(g.FieldByName("ORIGEMRECURSO").AsString(), "000");
    EXPECT_EQ(g.FieldByName("TIPODOCUMENTO").AsInt64(), 1);
    EXPECT_EQ(g.FieldByName("CODIGOPESSOA").AsInt64(), 1);
    EXPECT_EQ(g.FieldByName("CHAVEQ100").AsInt64(), 1);
    EXPECT_EQ(g.FieldByName("DESCRHISTCTB").AsString(), "Venda nota");
    ASSERT_TRUE(Posicionar(p, 2));
    EXPECT_EQ(g.FieldByName("TIPODOCUMENTO").AsInt64(), 0);
    EXPECT_EQ(g.FieldByName("CODIGOPESSOA").AsInt64(), 2); // suggested from the client account
    ASSERT_TRUE(Posicionar(p, 3));
    EXPECT_TRUE(g.FieldByName("CODIGOPESSOA").IsNull());

    // Entry 2 completed but not marked: its suggested participant is not saved.
    Editar(p, 2,
           {{"CODIGOIMOVEL", fw::Variant(10)},
            {"ORIGEMRECURSO", fw::Variant("000")},
            {"TIPODOCUMENTO", fw::Variant(1)},
            {"TIPOLANCAMENTO", fw::Variant(1)}});
    Editar(p, 1, {{"GRAVAR", fw::Variant(1)}, {"TIPOLANCAMENTO", fw::Variant(2)}});
    EXPECT_TRUE(p.pTeveAlteracao());
    p.SalvarLancamentosQ100();
    EXPECT_EQ(Q100(), std::vector<std::string>{"1/1 10 000 - 1 2 1"});
    EXPECT_FALSE(p.pTeveAlteracao());
    EXPECT_EQ(Mensagens(p), std::vector<std::string>{"Os registros foram gravados com sucesso."});

    // Marked, it is inserted with the suggestion.
    Editar(p, 2,
           {{"GRAVAR", fw::Variant(1)},
            {"CODIGOIMOVEL", fw::Variant(10)},
            {"ORIGEMRECURSO", fw::Variant("000")},
            {"TIPODOCUMENTO", fw::Variant(1)},
            {"TIPOLANCAMENTO", fw::Variant(1)}});
    p.SalvarLancamentosQ100();
    EXPECT_EQ(Q100(), (std::vector<std::string>{"1/1 10 000 - 1 2 1", "1/2 10 000 - 1 1 2"}));
}

TEST_F(GerarLancamentosQ100Test, LinhasIncompletasENadaMarcado) {
    auto& p = Processo();
    p.SalvarLancamentosQ100();
    EXPECT_EQ(Mensagens(p), std::vector<std::string>{"Não há registros selecionados para gravar."});

    // Bank origin without bank account, and property 0, are skipped naming what is missing.
    Editar(p, 2,
           {{"GRAVAR", fw::Variant(1)},
            {"CODIGOIMOVEL", fw::Variant(10)},
            {"ORIGEMRECURSO", fw::Variant("111")},
            {"TIPODOCUMENTO", fw::Variant(1)},
            {"TIPOLANCAMENTO", fw::Variant(1)}});
    Editar(p, 3,
           {{"GRAVAR", fw::Variant(1)},
            {"CODIGOIMOVEL", fw::Variant(0)},
            {"ORIGEMRECURSO", fw::Variant("000")},
            {"TIPODOCUMENTO", fw::Variant(1)},
            {"TIPOLANCAMENTO", fw::Variant(2)},
            {"CODIGOPESSOA", fw::Variant(0)}});
    p.SalvarLancamentosQ100();
    EXPECT_EQ(Mensagens(p), (std::vector<std::string>{"O registro com chave de lançamento 2 não foi gravado. "
                                                      "Alguns campos precisam ser preenchidos: Conta "
                                                      "Bancária.",
                                                      "O registro com chave de lançamento 3 não foi gravado. "
                                                      "Alguns campos precisam ser preenchidos: Código "
                                                      "Imóvel, Participante.",
                                                      "Nenhum registro foi gravado."}));
    EXPECT_EQ(Q100(), std::vector<std::string>{"1/1 10 000 - 1 1 1"});
    // The grid keeps its edits.
    ASSERT_TRUE(Posicionar(p, 2));
    EXPECT_EQ(p.Grade().FieldByName("ORIGEMRECURSO").AsString(), "111");
}

TEST_F(GerarLancamentosQ100Test, MarcarEReplicarNoFiltro) {
    auto& p = Processo();
    auto& g = p.Grade();
    g.SetFilter("CODIGOESTAB = 1");
    g.SetFiltered(true);
    p.MarcarTodos(true);
    g.SetFiltered(false);
    std::vector<std::string> marcas;
    for (g.First(); !g.Eof(); g.Next())
        marcas.push_back(
            fmt::format("{}:{}", g.FieldByName("CHAVELCTOCTB").AsInt64(), g.FieldByName("GRAVAR").AsInt64()));
    EXPECT_EQ(marcas, (std::vector<std::string>{"1:1", "2:1", "3:0"}));

    // The current row's fields go to every row; its empty bank account and participant stay empty.
    Editar(p, 3,
           {{"CODIGOIMOVEL", fw::Variant(11)},
            {"ORIGEMRECURSO", fw::Variant("999")},
            {"TIPODOCUMENTO", fw::Variant(2)},
            {"TIPOLANCAMENTO", fw::Variant(2)}});
    p.ReplicarParaTodos();
    for (g.First(); !g.Eof(); g.Next()) {
        EXPECT_EQ(g.FieldByName("CODIGOIMOVEL").AsInt64(), 11);
        EXPECT_EQ(g.FieldByName("ORIGEMRECURSO").AsString(), "999");
        EXPECT_TRUE(g.FieldByName("CODIGOPESSOA").IsNull());
    }
    ASSERT_TRUE(Posicionar(p, 1));
    g.Edit();
    g.FieldByName("CODIGOPESSOA").SetValue(fw::Variant(3));
    g.Post();
    p.AplicarConfiguracaoColuna("CODIGOPESSOA");
    for (g.First(); !g.Eof(); g.Next())
        EXPECT_EQ(g.FieldByName("CODIGOPESSOA").AsInt64(), 3);
    p.AplicarConfiguracaoColuna("");
    EXPECT_EQ(Mensagens(p), std::vector<std::string>{"O valor da coluna selecionada não pode ser replicado"});
    p.AplicarConfiguracaoColuna("VALORLCTOCTB");
    EXPECT_EQ(Mensagens(p), std::vector<std::string>{"O valor da coluna selecionada não pode ser replicado"});
}

TEST_F(GerarLancamentosQ100Test, AbrirLancamentoDaLinha) {
    auto& p = Processo();
    // A row without key opens nothing and asks nothing.
    auto& g = p.Grade();
    g.SetFilter("CODIGOESTAB = 9");
    g.SetFiltered(true);
    p.AbrirCadastroLCTOCTB();
    g.SetFiltered(false);
    EXPECT_TRUE(dialogos->Feitas().empty());

    Editar(p, 2, {{"TIPODOCUMENTO", fw::Variant(4)}});
    dialogos->Responder("GerarLancamentosQ100Recarregar", 1); // "Não": the grid and its edits stay
    p.AbrirCadastroLCTOCTB();
    ASSERT_EQ(dialogos->Feitas().size(), 1u);
    ASSERT_TRUE(Posicionar(p, 2));
    EXPECT_EQ(g.FieldByName("TIPODOCUMENTO").AsInt64(), 4);
    dialogos->Responder("GerarLancamentosQ100Recarregar", 0); // "Sim": listed again from the database
    p.AbrirCadastroLCTOCTB();
    ASSERT_TRUE(Posicionar(p, 2));
    EXPECT_EQ(g.FieldByName("TIPODOCUMENTO").AsInt64(), 0);
    EXPECT_FALSE(p.pTeveAlteracao());
}

} // namespace
} // namespace vorn
