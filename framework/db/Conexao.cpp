#include "framework/db/Conexao.h"

#include "framework/db/AberturaLeitura.h"
#include "framework/db/ConexaoPostgres.h"
#include "framework/db/ConexaoSQLite.h"
#include "framework/db/EscapesSQL.h"
#include "framework/db/LeiturasTransacao.h"
#include "framework/db/ParametrosSQL.h"
#include "framework/db/RowSet.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <exception>
#include <fmt/format.h>
#include <typeinfo>

namespace fw {

namespace {

bool ComecaCom(std::string_view s, std::string_view prefixo) {
    return s.substr(0, prefixo.size()) == prefixo;
}

[[noreturn]] void ErroTransacao(const std::string& msg) {
    throw EBancoDados(TipoErroBanco::Outro, "", msg);
}

[[noreturn]] void ErroTransacaoDesfeita() {
    ErroTransacao("A transação foi desfeita pelo banco de dados depois de um erro: nada foi gravado. "
                  "Tente de novo.");
}

std::atomic<int> esperaBloqueioPadraoConexao{kEsperaBloqueioPadraoMs};

// Bumped by every schema change in this process: the connections' column lists are then read again.
std::atomic<std::uint64_t> geracaoEsquemaConexao{1};
// Hands each connection's column lists marks no other connection has had.
std::atomic<std::uint64_t> marcaColunasConexao{0};

bool MudaEsquemaConexao(std::string_view sql) {
    const auto inicio = sql.find_first_not_of(" \t\r\n(");
    if (inicio == std::string_view::npos) return false;
    sql.remove_prefix(inicio);
    const auto comeca = [sql](std::string_view palavra) {
        return sql.size() > palavra.size() &&
               std::equal(palavra.begin(), palavra.end(), sql.begin(), [](char a, char b) {
                   return a == static_cast<char>(std::toupper(static_cast<unsigned char>(b)));
               });
    };
    return comeca("CREATE") || comeca("ALTER") || comeca("DROP");
}

std::string ChaveColunasConexao(std::string_view tabela) {
    std::string chave(tabela);
    for (auto& c : chave)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return chave;
}

} // namespace

std::unique_ptr<Conexao> Conexao::Abrir(const std::string& url) {
    if (ComecaCom(url, "sqlite:")) return std::make_unique<ConexaoSQLite>(url, url.substr(7));
    if (ComecaCom(url, "postgresql://") || ComecaCom(url, "postgres://"))
        return std::make_unique<ConexaoPostgres>(url);
    // The user's typing, not the database's refusal: told as it stands.
    throw ENError("Endereço de banco de dados não reconhecido (use sqlite:CAMINHO ou postgresql://...)");
}

std::string Conexao::Expandir(std::string_view sql) const {
    return ExpandirEscapes(sql, GetDialeto());
}

void Conexao::DefinirEsperaBloqueioPadrao(int milissegundos) {
    esperaBloqueioPadraoConexao = std::max(milissegundos, 0);
}

int Conexao::EsperaBloqueioPadrao() {
    return esperaBloqueioPadraoConexao;
}

void Conexao::ConferirTransacao() const {
    if (!niveis_.empty() && EstadoNoBanco() == EstadoTransacaoBanco::Nenhuma) ErroTransacaoDesfeita();
}

std::unique_ptr<Comando> Conexao::Preparar(std::string_view sql) {
    return PrepararComando(sql, false);
}

std::unique_ptr<Comando> Conexao::PrepararComando(std::string_view sql, bool executarJa) {
    ConferirTransacao();
    if (MudaEsquemaConexao(sql)) EsquemaAlterado();
    const auto texto = TextoPreparado(sql);
    return executarJa ? PrepararParaExecutarJa(*texto) : PrepararNativo(*texto);
}

// Expanding the escapes and numbering the parameters depend on the text and the dialect alone: a statement
// run again (once per row of a save) is worked out once per connection.
std::shared_ptr<const SqlPreparado> Conexao::TextoPreparado(std::string_view sql) {
    constexpr std::size_t kTextosPreparadosMax = 512;
    if (const auto it = textosPreparados_.find(sql); it != textosPreparados_.end()) return it->second;
    auto preparado = std::make_shared<const SqlPreparado>(PrepararParametros(Expandir(sql), GetDialeto()));
    if (textosPreparados_.size() >= kTextosPreparadosMax) textosPreparados_.clear();
    textosPreparados_.emplace(std::string(sql), preparado);
    return preparado;
}

std::int64_t Conexao::ExecuteDirect(std::string_view sql, const std::vector<Variant>& valores) {
    auto cmd = PrepararComando(sql, true);
    cmd->BindTodos(valores);
    return cmd->Executar();
}

std::unique_ptr<RowSet> Conexao::ExecuteQuery(std::string_view sql, const std::vector<Variant>& valores) {
    auto cmd = PrepararComando(sql, true);
    cmd->BindTodos(valores);
    AbrirLeituraInteira(*cmd);
    return RowSet::Carregar(*cmd);
}

void Conexao::EsquemaAlterado() {
    ++geracaoEsquemaConexao;
}

std::uint64_t Conexao::GeracaoEsquema() {
    return geracaoEsquemaConexao;
}

std::uint64_t Conexao::NovaMarcaColunas() noexcept {
    return ++marcaColunasConexao;
}

void Conexao::EsquecerColunas() noexcept {
    colunasGuardadas_.clear();
    marcaColunas_ = NovaMarcaColunas();
}

std::uint64_t Conexao::MarcaColunasGuardadas() {
    if (geracaoColunas_ != geracaoEsquemaConexao) {
        EsquecerColunas();
        geracaoColunas_ = geracaoEsquemaConexao;
    }
    return marcaColunas_;
}

const std::vector<std::string>* Conexao::ColunasGuardadas(std::string_view tabela) {
    MarcaColunasGuardadas();
    const auto it = colunasGuardadas_.find(ChaveColunasConexao(tabela));
    return it == colunasGuardadas_.end() ? nullptr : &it->second;
}

void Conexao::GuardarColunas(std::string_view tabela, std::vector<std::string> colunas) {
    // Read under the current generation: a change in between leaves the list unkept.
    if (geracaoColunas_ != geracaoEsquemaConexao) return;
    colunasGuardadas_[ChaveColunasConexao(tabela)] = std::move(colunas);
    marcaColunas_ = NovaMarcaColunas();
}

std::string Conexao::NomeSavepoint() const {
    return fmt::format("VORN_SP{}", niveis_.size());
}

void Conexao::AbrirNivel(bool somenteLeitura) {
    if (niveis_.empty()) {
        ExecutarTexto(ComandoBegin(somenteLeitura));
        niveis_.push_back(somenteLeitura ? Nivel::TransacaoLeitura : Nivel::Transacao);
        AoIniciarTransacao();
    } else if (somenteLeitura) {
        niveis_.push_back(Nivel::Juncao);
    } else {
        ConferirTransacao();
        ExecutarTexto("SAVEPOINT " + NomeSavepoint());
        niveis_.push_back(Nivel::Savepoint);
    }
}

void Conexao::FecharNivel(bool confirmar, bool somenteLeitura) {
    if (niveis_.empty()) {
        if (confirmar) ErroTransacao("Nenhuma transação ativa para confirmar");
        return; // rolling back nothing is harmless in error handlers
    }
    Nivel nivel = niveis_.back();
    // A reader may not close a writer's level, nor a writer a reader's join; the outermost level opened by
    // a reader is a plain transaction that either may close.
    bool nivelDeLeitura = nivel == Nivel::Juncao || nivel == Nivel::TransacaoLeitura;
    if (somenteLeitura != nivelDeLeitura && nivel != Nivel::TransacaoLeitura)
        ErroTransacao("Transação encerrada fora de ordem (leitura e escrita misturadas)");
    niveis_.pop_back();
    const auto estado = nivel == Nivel::Juncao ? EstadoTransacaoBanco::Ativa : EstadoNoBanco();
    switch (nivel) {
    case Nivel::Juncao:
        return;
    case Nivel::Savepoint: {
        // The database undid the whole transaction: the savepoint is gone with it.
        if (estado == EstadoTransacaoBanco::Nenhuma) {
            AoDesfazer();
            if (confirmar) ErroTransacaoDesfeita();
            return;
        }
        std::string nome = NomeSavepoint();
        if (!confirmar) {
            // A schema change undone leaves no column list behind.
            EsquecerColunas();
            AoDesfazer();
            ExecutarTexto("ROLLBACK TO SAVEPOINT " + nome);
            std::erase_if(depoisConfirmar_, [this](const auto& a) { return a.nivel > niveis_.size(); });
        }
        ExecutarTexto("RELEASE SAVEPOINT " + nome);
        for (auto& a : depoisConfirmar_)
            a.nivel = std::min(a.nivel, niveis_.size());
        return;
    }
    case Nivel::Transacao:
    case Nivel::TransacaoLeitura: {
        // Work waiting for the commit is dropped whenever the transaction does not commit.
        auto acoes = std::exchange(depoisConfirmar_, {});
        if (!confirmar || estado != EstadoTransacaoBanco::Ativa) AoDesfazer();
        if (!confirmar) EsquecerColunas();
        if (estado == EstadoTransacaoBanco::Nenhuma) {
            AoTerminarTransacao(false);
            if (confirmar) ErroTransacaoDesfeita();
            return;
        }
        // A failed PostgreSQL transaction answers COMMIT with a silent rollback.
        if (confirmar && estado == EstadoTransacaoBanco::Falhou) {
            try {
                ExecutarTexto("ROLLBACK");
            } catch (...) {
                // The connection may be gone; nothing was committed either way.
            }
            AoTerminarTransacao(false);
            ErroTransacaoDesfeita();
        }
        try {
            ExecutarTexto(confirmar ? "COMMIT" : "ROLLBACK");
        } catch (...) {
            AoTerminarTransacao(false);
            if (confirmar) DesfazerTudo();
            throw;
        }
        AoTerminarTransacao(confirmar);
        if (confirmar)
            for (auto& a : acoes)
                // Checked at its turn: an earlier action may have ended the owner of a later one.
                if (!a.dono || !a.dono->expired()) a.acao();
        return;
    }
    }
}

void Conexao::DepoisConfirmar(std::function<void()> acao) {
    if (niveis_.empty()) {
        acao();
        return;
    }
    depoisConfirmar_.push_back({niveis_.size(), std::move(acao), std::nullopt});
}

void Conexao::DepoisConfirmar(const DonoDepoisConfirmar& dono, std::function<void()> acao) {
    if (niveis_.empty()) {
        acao();
        return;
    }
    depoisConfirmar_.push_back({niveis_.size(), std::move(acao), std::weak_ptr<char>(dono.vivo_)});
}

void Conexao::StartTransaction(int) {
    AbrirNivel(false);
}
void Conexao::Commit(int) {
    FecharNivel(true, false);
}
void Conexao::RollBack(int) {
    if (!niveis_.empty() && niveis_.back() == Nivel::Juncao) {
        // A read-only joiner cannot undo the writer's work; the owner decides.
        niveis_.pop_back();
        return;
    }
    FecharNivel(false, false);
}
void Conexao::StartTransactionRO(int) {
    AbrirNivel(true);
}
void Conexao::CommitRO(int) {
    FecharNivel(true, true);
}

void Conexao::CommitAll() {
    if (niveis_.size() > 1) ErroTransacao("CommitAll só pode ser chamado pelo dono da transação externa");
    if (!niveis_.empty()) FecharNivel(true, niveis_.back() == Nivel::TransacaoLeitura);
}

void Conexao::DesfazerTudo() noexcept {
    depoisConfirmar_.clear();
    EsquecerColunas();
    if (niveis_.empty()) return;
    AoDesfazer();
    niveis_.clear();
    try {
        ExecutarTexto("ROLLBACK");
    } catch (...) {
        // The connection may be gone; nothing was committed either way.
    }
    AoTerminarTransacao(false);
}

std::int64_t Conexao::PegarProximaSequence(std::string_view nome) {
    return ProximoValorSequencia(NomeSequencia(nome));
}

std::vector<std::int64_t> Conexao::PegarProximasSequence(std::string_view nome, std::int64_t quantidade) {
    if (quantidade <= 0) return {};
    return ProximosValoresSequencia(NomeSequencia(nome), quantidade);
}

void Conexao::AtualizarSequence(std::string_view nome, std::int64_t valor) {
    if (valor < 0) throw EBancoDados(TipoErroBanco::Outro, "", "Valor de sequência negativo");
    DefinirValorSequencia(NomeSequencia(nome), valor);
}

// Asked several times for every row a bulk writer posts: both drivers are final classes, so their exact
// type says it without a dynamic_cast.
std::uint64_t MarcaLeiturasTransacao(const Conexao& con) {
    const auto& tipo = typeid(con);
    if (tipo == typeid(ConexaoSQLite)) return static_cast<const ConexaoSQLite&>(con).MarcaLeiturasTransacao();
    if (tipo == typeid(ConexaoPostgres))
        return static_cast<const ConexaoPostgres&>(con).MarcaLeiturasTransacao();
    return 0;
}

std::string UrlSemSenha(std::string_view url) {
    std::string s(url);
    auto esquema = s.find("://");
    if (esquema != std::string::npos) {
        auto arroba = s.find('@', esquema + 3);
        auto barra = s.find('/', esquema + 3);
        auto doisPontos = s.find(':', esquema + 3);
        if (arroba != std::string::npos && (barra == std::string::npos || arroba < barra) &&
            doisPontos != std::string::npos && doisPontos < arroba)
            s.replace(doisPontos + 1, arroba - doisPontos - 1, "***");
    }
    for (std::size_t p = s.find("password="); p != std::string::npos; p = s.find("password=", p + 1)) {
        auto fim = s.find_first_of("& ", p);
        s.replace(p + 9, (fim == std::string::npos ? s.size() : fim) - p - 9, "***");
    }
    return s;
}

std::string NomeSequencia(std::string_view nome) {
    if (nome.empty() || nome.size() > 60)
        throw EBancoDados(TipoErroBanco::Outro, "",
                          "Nome de sequência inválido: \"" + std::string(nome) + "\"");
    std::string out;
    for (char c : nome) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok)
            throw EBancoDados(TipoErroBanco::Outro, "",
                              "Nome de sequência inválido: \"" + std::string(nome) + "\"");
        out.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c);
    }
    if (out[0] >= '0' && out[0] <= '9')
        throw EBancoDados(TipoErroBanco::Outro, "",
                          "Nome de sequência inválido: \"" + std::string(nome) + "\"");
    return out;
}

std::string NomeSequenciaDinamica(std::string_view prefixo, std::int64_t codigo) {
    return NomeSequencia(fmt::format("{}_{}", prefixo, codigo));
}

Transacao::Transacao(Conexao& con) : con_(con), excecoes_(std::uncaught_exceptions()) {
    con_.StartTransaction();
}

Transacao::~Transacao() noexcept(false) {
    if (!aberta_) return;
    aberta_ = false;
    if (std::uncaught_exceptions() > excecoes_) {
        try {
            con_.RollBack();
        } catch (...) {
            // Already unwinding: the first error is the one to report.
        }
        return;
    }
    // Not unwinding: a failed commit must reach the caller, never pass for success.
    con_.Commit();
}

void Transacao::Confirmar() {
    if (!aberta_) return;
    aberta_ = false;
    con_.Commit();
}

void Transacao::Desfazer() {
    if (!aberta_) return;
    aberta_ = false;
    con_.RollBack();
}

} // namespace fw
