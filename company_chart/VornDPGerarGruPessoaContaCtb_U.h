#pragma once
// "Grupo de Clientes/Fornecedores - Gerar Contas Contábeis": reserves the client and supplier account codes
// of the suite's persons in a client/supplier group (GRUPESSOACONTACTB). Operations 1 to 3 fill the missing
// reservations of each group in one transaction, by the next free codes, by the person code or by the
// description of the group companies' accounts; with head office and branches sharing accounts, the persons
// of one CNPJ root (or one CPF) share one pair. Operation 4 repairs the reservations of a root person by
// person, each in its own transaction.

#include "framework/base/Log.h"
#include "framework/dm/TnDMPowerParam.h"

#include <cstdint>
#include <optional>
#include <string>

namespace fw {
class Transacao;
}

namespace vorn {

class TVornDPGerarGruPessoaContaCtb : public fw::TnDMPowerParam {
public:
    explicit TVornDPGerarGruPessoaContaCtb(fw::Sessao& s);

    int CodigoGrupo() const { return codigoGrupo_; }
    void SetCodigoGrupo(int valor) { codigoGrupo_ = valor; }
    int TipoOperacao() const { return tipoOperacao_; }
    void SetTipoOperacao(int valor) { tipoOperacao_ = valor; }
    const std::string& CodigoPessoa() const { return codigoPessoa_; }
    void SetCodigoPessoa(std::string valor) { codigoPessoa_ = std::move(valor); }
    bool ValidarDescricao() const { return validarDescricao_; }
    void SetValidarDescricao(bool valor) { validarDescricao_ = valor; }
    bool IgnoraPerguntas() const { return ignoraPerguntas_; }
    void SetIgnoraPerguntas(bool valor) { ignoraPerguntas_ = valor; }

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    struct Intervalos {
        std::int64_t cliIni = 0, cliFim = 0, forIni = 0, forFim = 0;
    };
    void GerarGrupo(int grupo);
    void ArrumarGrupo(int grupo);
    bool LerIntervalos(int grupo, Intervalos& intervalos);
    // The persons of a run: how many have no reservation, and whether any root is shared.
    struct Selecao {
        std::int64_t novas = 0;
        bool raizCompartilhada = false;
    };
    // A pair of first numbers, for persons numbered as they are selected.
    struct Numeros {
        std::int64_t cli = 0, forn = 0;
    };
    std::optional<Numeros> NumerosNaSelecao(int grupo, const Intervalos& intervalos) const;
    std::string ContasNumeradas() const;
    std::string PessoasSemReserva() const;
    bool GerarDireto(int grupo, const Intervalos& intervalos, bool mesmaConta, const fw::MarcaTempo& inicio);
    bool CodigosCabem(const Intervalos& intervalos);
    bool RaizDeNovaRepetida(int grupo);
    void AvisarSemNovas(int grupo);
    void Concluir(fw::Transacao& transacao, int grupo, std::int64_t incluidas, const fw::MarcaTempo& inicio);
    Selecao SelecionarPessoas(int grupo, bool mesmaConta, const std::optional<Numeros>& numeros);
    bool RaizCompartilhada();
    void NumerarPessoas(int grupo, const Intervalos& intervalos, bool mesmaConta, const Selecao& selecao,
                        bool numeradas);
    void AvisarDescricoesEmUso(int grupo, const Intervalos& intervalos);
    void ChecarIntervalos(int grupo, const Intervalos& intervalos);
    void CorrigirPessoa(int grupo, std::int64_t pessoa, std::int64_t cli, std::int64_t forn,
                        std::int64_t cliAntiga, std::int64_t forAntiga, bool mesmaConta, int& corrigidas);

    int codigoGrupo_ = 0;
    int tipoOperacao_ = -1;
    std::string codigoPessoa_;
    bool validarDescricao_ = false;
    bool ignoraPerguntas_ = false;
};

} // namespace vorn
