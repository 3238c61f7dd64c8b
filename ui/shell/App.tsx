export function App() {
  return (
    <main class="velkor-app">
      <h1>VELKOR Ferlando Pro</h1>
    </main>
  );
}
