// A constraint the database refuses reaches the user as the field's message, never the driver's text: the
// screen module saved as the command line and the web drive it; SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "framework/db/ErroBanco.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/GravacaoEmLotes.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/dm/tests/TelasTesteGrupo.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fw {
namespace {

struct CasoRecusa {
    const char* nome;
    const char* classe;
    std::function<void(TnClientDataSet&)> preencher;
    const char* campo;  // caption the message names
    const char* motivo; // words of the reason
};

class RecusasDoBancoTest : public ::testing::Test {
protected:
    void SetUp() override {
        GarantirEsquema(con, teste::TabelasTesteGrupo());
        con.ExecuteDirect("INSERT INTO TESTEGRUPO VALUES (1, 2, 'Limpeza', 1)");
        con.AtualizarSequence("SEQ_TESTEITEM", 100);
        sessao.Selecao().SetParam("CodigoEmpresa", 1);
    }

    std::string Contagem(const char* tabela) {
        return banco.Conectar()
            ->ExecuteQuery(std::string("SELECT COUNT(*) FROM ") + tabela)
            ->Valor(0, 0)
            .AsString();
    }

    teste::BancoTeste banco;
    Sessao sessao{banco.Conectar()};
    EscopoSessao escopo{sessao};
    Conexao& con = sessao.GetConexao();
};

TEST_F(RecusasDoBancoTest, CadaRecusaNomeiaOCampoSemTextoDoBanco) {
    const std::vector<CasoRecusa> casos{
        {"chave repetida", "TVornDMTesteGrupo",
         [](TnClientDataSet& c) {
             c.FieldByName("CODIGOEMPRESA").SetValue(1);
             c.FieldByName("CODIGOGRUPO").SetValue(2);
             c.FieldByName("DESCRICAO").SetValue("Outra limpeza");
         },
         "Grupo", "Registro já existe"},
        {"referência inexistente", "TVornDMTesteItem",
         [](TnClientDataSet& c) {
             c.FieldByName("CODIGOEMPRESA").SetValue(1);
             c.FieldByName("CODIGOGRUPO").SetValue(99);
             c.FieldByName("DESCRICAO").SetValue("Sem grupo");
         },
         "Grupo", "registro referenciado não encontrado"},
        {"valor fora da faixa", "TVornDMTesteItem",
         [](TnClientDataSet& c) {
             c.FieldByName("CODIGOEMPRESA").SetValue(1);
             c.FieldByName("CODIGOGRUPO").SetValue(2);
             c.FieldByName("DESCRICAO").SetValue("Caro");
             c.FieldByName("VALOR").SetValue(Decimal::Parse("9000000000000000000"));
         },
         "Valor", "fora da faixa"},
    };
    for (const auto modo : {ModoExecucao::Lote, ModoExecucao::Desktop, ModoExecucao::Web})
        for (const auto& caso : casos) {
            SCOPED_TRACE(caso.nome);
            SCOPED_TRACE(static_cast<int>(modo));
            sessao.SetModo(modo);
            const auto grupos = Contagem("TESTEGRUPO");
            const auto itens = Contagem("TESTEITEM");
            auto& dm = CriarDMComo<TnDMClientDataSet>(caso.classe);
            dm.Abrir();
            auto& cds = dm.CDS();
            cds.Append();
            std::string mensagem;
            try {
                // A value the field itself cannot hold is refused as it is typed, in the same words.
                caso.preencher(cds);
                dm.Salvar();
                ADD_FAILURE() << "saved";
            } catch (const ENError& e) {
                mensagem = e.what();
            }
            EXPECT_NE(mensagem.find(caso.campo), std::string::npos) << mensagem;
            EXPECT_NE(mensagem.find(caso.motivo), std::string::npos) << mensagem;
            for (const char* banido : {"constraint", "INSERT", "violates", "UNIQUE", "FOREIGN", "TESTE", "["})
                EXPECT_EQ(mensagem.find(banido), std::string::npos) << mensagem;
            EXPECT_EQ(Contagem("TESTEGRUPO"), grupos);
            EXPECT_EQ(Contagem("TESTEITEM"), itens);
            cds.Cancel();
        }
}

// Runs a statement of its own after each chunk's save, as the stored balances' grouped write does.
class ParticipanteComandoRecusas : public ParticipanteLote {
public:
    explicit ParticipanteComandoRecusas(std::string sql) : sql_(std::move(sql)) {}
    void AntesSalvar(TnDMClientDataSet&) override {}
    void DepoisSalvar(TnDMClientDataSet& modulo) override {
        modulo.GetSessao().GetConexao().ExecuteDirect(sql_);
    }
    void Desfazer() noexcept override {}

private:
    std::string sql_;
};

// A bulk writer's chunk the database refuses: a module's row is named by its field, a participant's own
// statement is refused in plain words; the driver's text stays in the log and nothing of the run is kept.
TEST_F(RecusasDoBancoTest, LoteRecusadoSemTextoDoBanco) {
    const struct {
        const char* nome;
        int segundoGrupo;  // the second row's group: 2 is already saved
        const char* sql;   // the participant's statement, none when empty
        const char* texto; // words of the message
    } casos[] = {
        {"chave repetida no módulo", 2, "", "Registro já existe: Empresa, Grupo já cadastrado."},
        {"chave repetida do participante", 4, "UPDATE TESTEGRUPO SET CODIGOGRUPO = 2 WHERE CODIGOGRUPO = 4",
         "Registro já existe"},
        {"comando recusado do participante", 4, "UPDATE TESTEGRUPOAUSENTE SET CODIGOGRUPO = 1",
         "O banco de dados recusou a operação"},
    };
    // In the register's bulk-write mode the save opens no savepoint of its own: the run's transaction
    // undoes the chunk's first row.
    for (const bool emLote : {false, true})
        for (const auto& caso : casos) {
            SCOPED_TRACE(std::string(caso.nome) + (emLote ? ", em lote" : ""));
            const auto grupos = Contagem("TESTEGRUPO");
            auto& dm = CriarDMComo<TnDMClientDataSet>("TVornDMTesteGrupo");
            dm.Abrir();
            auto& cds = dm.CDS();
            std::string mensagem;
            try {
                Transacao transacao(con);
                GravacaoEmLotes lotes(dm, {}, 2);
                std::optional<ModoGravacaoEmLote> modo;
                if (emLote) modo.emplace(dm);
                if (*caso.sql) lotes.Participar(std::make_unique<ParticipanteComandoRecusas>(caso.sql));
                for (const int grupo : {3, caso.segundoGrupo}) {
                    cds.Append();
                    cds.FieldByName("CODIGOEMPRESA").SetValue(1);
                    cds.FieldByName("CODIGOGRUPO").SetValue(grupo);
                    cds.FieldByName("DESCRICAO").SetValue("Grupo " + std::to_string(grupo));
                    cds.Post();
                    lotes.LinhaPostada();
                }
                lotes.Concluir();
                transacao.Confirmar();
                ADD_FAILURE() << "saved";
            } catch (const ENError& e) {
                mensagem = e.what();
            }
            EXPECT_NE(mensagem.find(caso.texto), std::string::npos) << mensagem;
            for (const char* banido : {"constraint", "UPDATE", "INSERT", "violates", "UNIQUE", "TESTE",
                                       "relation", "no such", "["})
                EXPECT_EQ(mensagem.find(banido), std::string::npos) << mensagem;
            EXPECT_EQ(Contagem("TESTEGRUPO"), grupos);
        }
}

} // namespace
} // namespace fw
