#pragma once
// Writes what the ECD reader hands over inside the run's transaction: the entries and their cost-centre
// lines through the integrations' posting engine, the histories, cost centres and referential relations
// through their registers' modules, so that every rule of a typed row holds for an imported one.

#include "core/sped_ecd/ImpFabricaECD.h"
#include "core/sped_ecd/ImportarECDClasses_U.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Variant.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/ControleMensagem.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace fw {
class Comando;
class Sessao;
class TnDMClientDataSet;
} // namespace fw

namespace vorn {
class TnDMContabilizaContabil;
}

namespace vorn::ecd {

// The database's refusal in the user's words, never the driver's text; another error's own text.
std::string TextoErroGravacao(const std::exception& e);

// The session's company selection for the modules of a run, given back at the end.
class SelecaoEmpresaECD {
public:
    SelecaoEmpresaECD(fw::Sessao& sessao, int empresa);
    ~SelecaoEmpresaECD();
    SelecaoEmpresaECD(const SelecaoEmpresaECD&) = delete;
    SelecaoEmpresaECD& operator=(const SelecaoEmpresaECD&) = delete;

private:
    fw::Sessao& sessao_;
    std::optional<fw::Variant> anterior_;
};

class TGravadorECD {
public:
    // Entries are handed to the posting engine at least this many at a time, at the end of a reader batch
    // where every day of them balances: each of its runs opens the entry modules once.
    static constexpr std::size_t kLancamentosPorContabilizacao = 2000;

    struct Contagem {
        std::size_t lancamentos = 0;
        std::size_t historicos = 0;
        std::size_t historicosAtualizados = 0;
        std::size_t centrosCusto = 0;
        std::size_t relacoesReferenciais = 0;
        std::size_t planoAnterior = 0;
    };

    // The engine's refusals go to `mensagens` when given.
    TGravadorECD(fw::Sessao& sessao, fw::TnControleMensagem* mensagens,
                 std::size_t lancamentosPorContabilizacao = kLancamentosPorContabilizacao);
    ~TGravadorECD();
    TGravadorECD(const TGravadorECD&) = delete;
    TGravadorECD& operator=(const TGravadorECD&) = delete;

    // The reader's writer: takes the list in order and empties it. Raises ENError on any refusal.
    void Gravar(ListaImportacaoECD& lista);
    // Posts the entries still held.
    void Concluir();
    const Contagem& Gravados() const { return contagem_; }

    // One run of the file: read and written in one transaction, committed only when nothing failed; a
    // failure anywhere (a line, a rule, the database) leaves the company as it was and raises ENError.
    static Contagem ImportarArquivo(fw::Sessao& sessao, TnConfigImpECD& config,
                                    std::size_t lancamentosPorContabilizacao = kLancamentosPorContabilizacao);

private:
    void Escrever(const LctoCtbImportado& lcto);
    void Escrever(const HistoricoImportado& historico);
    void Escrever(const AtualizacaoHistorico& atualizacao);
    void Escrever(const CentroCustoImportado& centro);
    void Escrever(const RelacaoPlanoReferImportada& relacao);
    void Escrever(const PlanoAnteriorImportado& linha);
    void Contabilizar();
    // The engine's input fields, found once: every entry of the file sets them.
    struct CamposMotor;
    const CamposMotor& Campos();
    fw::TnDMClientDataSet& Modulo(fw::PtrDM& modulo, const char* classe);
    void SalvarModulo(fw::TnDMClientDataSet& modulo);

    fw::Sessao& sessao_;
    fw::TnControleMensagem* mensagens_;
    std::size_t lancamentosPorContabilizacao_;
    std::unique_ptr<TnDMContabilizaContabil> motor_;
    std::unique_ptr<CamposMotor> campos_;
    fw::TnControleMensagem mensagensMotor_;
    std::int64_t chaveProvisoria_ = 0;
    std::size_t pendentes_ = 0;
    // Debit minus credit of the held one-sided entries, per establishment and day; only days not balanced.
    std::map<std::pair<int, fw::Data>, fw::Decimal> diferencas_;
    fw::PtrDM historicos_;
    fw::PtrDM centros_;
    fw::PtrDM relacoes_;
    // The previous-chart rows have no register that takes them: a bound statement, prepared once.
    std::unique_ptr<fw::Comando> insercaoPlanoAnterior_;
    Contagem contagem_;
};

} // namespace vorn::ecd
