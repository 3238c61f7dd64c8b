import { render } from 'preact';
import { App } from './shell/App';
import { runHostModeTasks } from './platform/host_mode';

const root = document.getElementById('app');
if (root) {
  root.textContent = '';
  render(<App />, root);
}
void runHostModeTasks();
