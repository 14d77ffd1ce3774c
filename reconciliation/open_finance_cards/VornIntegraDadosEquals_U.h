#pragma once
// The import of one establishment's card data for a window: checks that the establishment is active on the
// platform, fetches the kinds asked for, replaces the window's stored rows of every kind that was read
// whole in one transaction, and keeps the establishment's status row up to date. Platform answers never
// raise: they are lines of the message tree and the status row; a database failure raises.

#include "framework/base/Data.h"

#include <filesystem>
#include <string>

namespace fw {
class Conexao;
class TnControleMensagem;
} // namespace fw

namespace vorn {

class TVornRestRequestIntegracaoEqualsCredenciamento;
class TVornIntegraDadosEqualsBase;

// What one kind's fetch gave.
struct ResultadoDadosEquals {
    bool importado = false; // switched on
    int ok = 0;
    int falha = 0;
    int semDados = 0;
    int erro = 0;
    bool falhou = false;
    std::string operadoras;
};

class TVornIntegraDadosEquals {
public:
    TVornIntegraDadosEquals(fw::Conexao& con, TVornRestRequestIntegracaoEqualsCredenciamento& cliente);

    int CodigoEmpresa = 0;
    int CodigoEstab = 0;
    int CodigoEquals = 0;
    std::string CNPJEmpresa;
    fw::Data DataInicio;
    fw::Data DataFim;
    int NodeMensagens = 0;
    bool ImportarAntecipacao = false;
    bool ImportarRecebimento = false;
    bool ImportarVendas = false;
    std::filesystem::path NomeArquivoLogErro;

    void Executar();
    // The lines that tell what each kind gave, under the establishment's node.
    void Reportar() const;

    const ResultadoDadosEquals& Vendas() const { return vendas_; }
    const ResultadoDadosEquals& Recebimentos() const { return recebimentos_; }
    const ResultadoDadosEquals& Antecipacoes() const { return antecipacoes_; }

    // The kinds of the company's window that already have entries, as "- Vendas ", "- Recebimento ",
    // "- Antecipação"; empty when none.
    static std::string TiposConciliados(fw::Conexao& con, int codigoEmpresa, fw::Data inicio, fw::Data fim,
                                        bool vendas, bool recebimento, bool antecipacao);
    static constexpr const char* kPeriodoConciliado =
        "O período informado já possui conciliação contábil gravada, para efetuar a manutenção será "
        "necessário "
        "a limpeza dos lançamentos contábeis através da rotina Conferência\\ Excluir Lançamentos. Tipo de "
        "Movimento:";

private:
    enum class SituacaoEquals { Ativa, NaoAtiva, Falha };
    // What the platform says of the establishment; the description names the cause when not active.
    struct Situacao {
        SituacaoEquals tipo;
        std::string descricao;
    };
    Situacao SituacaoEmpresa();
    void Buscar(TVornIntegraDadosEqualsBase& engine, ResultadoDadosEquals& resultado);
    void GravarStatus(int codigo, const std::string& descricao);
    fw::TnControleMensagem& Mensagens() const;

    fw::Conexao& con_;
    TVornRestRequestIntegracaoEqualsCredenciamento& cliente_;
    ResultadoDadosEquals vendas_;
    ResultadoDadosEquals recebimentos_;
    ResultadoDadosEquals antecipacoes_;
};

} // namespace vorn
