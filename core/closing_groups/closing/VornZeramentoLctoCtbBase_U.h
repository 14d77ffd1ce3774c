#pragma once
// The year-end closing engine: brings the result accounts of the selected companies to zero at a base date
// by closing rows against the configured counterpart, then can move the counterpart's group to the profit
// or loss account. The variants decide where the rows go (journal entries, functional-currency rows).
//
// The caller owns the transaction. Each company and balance kind runs in a savepoint of its own: a unit that
// fails leaves nothing written and is reported under its company, and the run goes on. Only a company
// outside the user's posting period, or a failed preparation, leaves Executar as an exception (the caller
// then rolls the whole run back).

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/ControleMensagem.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fw {
class Conexao;
class Sessao;
class TnDMPowerParam;
} // namespace fw

namespace vorn {

// The closing configuration of one company (CFGZERAMENTOCTB).
struct TCfgZeramentoCtb {
    std::int64_t ContaCtbConPart = 0;
    int CodigoHistCtbConPart = 0;
    std::string ComplHistConPart;
    int CodigoHistCtbConRest = 0;
    std::string ComplHistConRest;
    int TipoLctoCtb = 1; // 1 Partida Simples, 2 Partida Dobrada
    bool GeraLctoAuto = false;
    std::string Grupos; // ZERAGRUPO1..9 as "0"/"1", in order
    std::string GruposOutros;
};

// One row of the balances the closing reads: an account of an establishment with a balance at the base
// date, signed by the nature of its group.
struct TSaldoZeramento {
    int CodigoEstab = 0;
    std::int64_t ContaCtb = 0;
    fw::Decimal SaldoAtual;
    std::string ClassifConta;
};

// A (establishment, currency) pair the variant closes for a company.
struct TEstabMoedaZeramento {
    int CodigoEstab = 0;
    int CodigoMoeda = 0;
};

class TVornZeramentoLctoCtbBase {
public:
    explicit TVornZeramentoLctoCtbBase(fw::Sessao& sessao);
    virtual ~TVornZeramentoLctoCtbBase();
    TVornZeramentoLctoCtbBase(const TVornZeramentoLctoCtbBase&) = delete;
    TVornZeramentoLctoCtbBase& operator=(const TVornZeramentoLctoCtbBase&) = delete;

    // Inputs, set before Executar.
    std::string FEmpresas;
    std::string FCodigoEstab;
    fw::Data FDataBase;
    std::string FComplHistCtb;
    int FTipoSaldoCtb = 0;
    fw::TnControleMensagem* FMsgTreeLista = nullptr;

    void Executar();
    // Asked between balance kinds: the remaining kinds of the current company and every later company's
    // closing are skipped.
    void Cancelar() { FCancelar = true; }

    // Whether the upper-cased template holds "[NOMCON]", "[CLACON]" or "[APECON]".
    static bool TemVariavelHistorico(std::string_view modelo);
    // The balance kinds to run for a company: fiscal then corporate for an IFRS company asked for both,
    // else the kind asked.
    static std::vector<std::string> TiposSaldoEmpresa(bool optanteIFRS, int tipoSaldoCtb);

protected:
    // SQL of the pairs of a company, with :pCodigoEmpresa as its only parameter; written by code.
    virtual std::string PegarSqlEstabMoeda() = 0;
    // Called with the company's pairs before they are closed; may refuse a company without any.
    virtual void AbrirEstabMoeda(const std::vector<TEstabMoedaZeramento>&) {}
    // Establishment selection handed to the balance generator for a pair.
    virtual std::string PegarEstabSaldo(int codigoEstab) = 0;
    // Writes the rows prepared since the last call; raises `mensagem` when they cannot all be written.
    virtual int GravarLctos(std::string_view mensagem) = 0;
    // Drops the rows prepared and not written (after a failed unit).
    virtual void DescartarLctos() = 0;
    virtual void Preparar();
    // The closing row(s) of the current balance row; nature 1 (debit) or another (credit) of its group.
    virtual void ZerarConta(int natureza) = 0;
    virtual void TransferirResultado(bool lucro) = 0;
    virtual void GerarNovoPeriodoUsuario(int empresa) = 0;
    virtual void AtualizarStatusExercicio() = 0;
    virtual void Finalizar();
    // Around the writes of one pass over `qtdSaldos` balance rows (the closing, or the transfer, of a pair):
    // AbrirPassagem before the first row, ConcluirPassagem after the last write; a pass left by an exception
    // is dropped with DescartarLctos while the unit's savepoint is still open.
    virtual void AbrirPassagem(std::size_t) {}
    virtual void ConcluirPassagem() {}
    // Debit minus credit, by establishment and account, of movements up to the base date that the balances
    // of the establishments `estabs` (the generator's selection) leave out.
    virtual std::map<std::pair<int, std::int64_t>, fw::Decimal>
    MovimentoForaDoSaldo(const std::string& estabs);

    // Services for the variants.
    std::string PegarTipoLancamento();
    int PegarTipoSaldoCtb();
    bool EhOptanteSPED();
    std::string MontarComplHist(std::int64_t conta, std::string_view modelo) const;
    // The complement of a closing row: the template's variables filled, or the template and the user's
    // complement.
    std::string ComplementoLinha(std::int64_t conta, std::string_view modelo) const;
    std::string TextoTipoSaldo();
    int Empresa() const { return FEmpresa; }
    const TCfgZeramentoCtb& Cfg() const { return FCfg; }
    const TSaldoZeramento& SaldoAtual() const { return *FSaldo; }
    const TEstabMoedaZeramento& ParAtual() const { return FPar; }
    int MsgEmpresa(fw::TipoMensagem tipo, std::string texto);

    fw::Sessao& FSessao;
    fw::Conexao& FCon;
    bool FCancelar = false;
    std::string FFiltroClassifGrupos;
    int FQtdLctosZeramento = 0;
    int FQtdLctosAutomatico = 0;
    std::string FClassifConPart;
    bool FTemDireitoCriarNovoPeriodo = false;
    std::string FTipoSaldo;
    int FEmpItem = fw::TnControleMensagem::Raiz;
    std::int64_t FTransacao = 0;
    std::int64_t FContaCtbPrej = 0;
    std::int64_t FContaCtbLucro = 0;
    int FCodigoHistDebPrej = 0;
    int FCodigoHistCreLucro = 0;

private:
    // One pass: concluded by Concluir, dropped when left without it.
    class PassagemZeramento {
    public:
        PassagemZeramento(TVornZeramentoLctoCtbBase& z, std::size_t qtdSaldos) : z_(z) {
            z_.AbrirPassagem(qtdSaldos);
        }
        ~PassagemZeramento() {
            if (concluida_) return;
            try {
                z_.DescartarLctos();
            } catch (...) {
                // The unit's savepoint, rolled back next, takes whatever is left.
            }
        }
        PassagemZeramento(const PassagemZeramento&) = delete;
        PassagemZeramento& operator=(const PassagemZeramento&) = delete;
        void Concluir() {
            z_.ConcluirPassagem();
            concluida_ = true;
        }

    private:
        TVornZeramentoLctoCtbBase& z_;
        bool concluida_ = false;
    };

    struct TContaPlano {
        std::string DescrConta;
        std::string ClassifConta;
        std::string ApelidoConta;
    };
    struct TEmpresaZeramento {
        int Codigo = 0;
        std::string Nome;
    };

    void PrepararEmpresas();
    void ProcessarEmpresa(const TEmpresaZeramento& empresa);
    // False when the unit failed (reported under the company).
    bool ProcessarTipoSaldo();
    void ChecarExercicio();
    void PosicionarCfg();
    void MontarFiltroGrupos();
    void LerContasLucroPrejuizo();
    void LerPlanoEspec();
    void ChecarContrapartida();
    void ZerarEmpresaTipo();
    std::vector<TSaldoZeramento> GerarSaldos(const std::string& classificacoes);
    void ZerarPar();
    void TransferirPar();
    int NaturezaGrupo(std::string_view classificacao) const;

    std::vector<TEmpresaZeramento> FListaEmpresas;
    std::map<int, TCfgZeramentoCtb> FCfgs;
    TCfgZeramentoCtb FCfg;
    int FEmpresa = 0;
    std::map<std::int64_t, TContaPlano> FPlanoEspec;
    std::optional<std::array<int, 9>> FNaturezas;
    fw::PtrDM FDMGerarSaldo;
    TEstabMoedaZeramento FPar;
    const TSaldoZeramento* FSaldo = nullptr;
};

} // namespace vorn
